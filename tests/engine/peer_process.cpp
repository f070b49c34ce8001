/*
 * Two pipes become the child's standard input and output; the parent wraps its own ends in
 * streams. A positive pid_ means a child still to be reaped, which kill and the destructor both go
 * by.
 */
#include "tests/engine/peer_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/test_env.h"

namespace enginetest {

PeerProcess::PeerProcess(const std::vector<std::string>& wrapper) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Wrapper words first, peer last: {"env", "A=1"} runs env A=1 engine_peer.
    std::vector<std::string> args = wrapper;
    args.push_back(testenv::buildPath("engine_peer").string());
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held out[1], read could not see end of output.
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
}

PeerProcess::~PeerProcess() {
    if (pid_ > 0) {
        std::fputs("quit\n", to_);
        std::fflush(to_);
    }
    if (to_) {
        std::fclose(to_);
    }
    if (pid_ > 0) {
        int status;
        waitpid(pid_, &status, 0);
    }
    if (from_) {
        std::fclose(from_);
    }
}

void PeerProcess::send(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
}

std::string PeerProcess::read() {
    char buf[4096];
    if (!std::fgets(buf, sizeof buf, from_)) {
        return "";
    }
    std::string s(buf);
    // A line over 4095 bytes arrives in pieces, only the last ending in a newline.
    if (!s.empty() && s.back() == '\n') {
        s.pop_back();
    }
    return s;
}

void PeerProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
        // Keeps the destructor from sending quit or waiting again.
        pid_ = -1;
    }
}

}  // namespace enginetest
