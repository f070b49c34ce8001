#include "tests/core/peer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/test_env.h"

namespace testenv {
namespace fs = std::filesystem;

namespace {

// The peer program another user can run: the build tree may sit in a directory only its owner
// can enter (a clone under a private home or `mktemp -d`), so for another user the program is
// copied into the test directory, whose way down the test opens to others.
std::string peerProgramFor(int uid) {
    const fs::path built = buildPath("contact_peer");
    if (uid < 0)
        return built.string();
    const fs::path copy = testDir() / "peer-bin" / "contact_peer";
    std::error_code ec;
    fs::create_directories(copy.parent_path(), ec);
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::abort();
    const auto rx = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(copy.parent_path(), rx);
    fs::permissions(copy, rx);
    return copy.string();
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& args, int uid, int gid) {
    signal(SIGPIPE, SIG_IGN);  // a peer that ended makes send() fail, not the test die
    int toPeer[2];
    int fromPeer[2];
    // Close-on-exec, so that a later peer does not inherit this one's pipe ends and keep it
    // from ever seeing the end of its input.
    if (pipe2(toPeer, O_CLOEXEC) != 0 || pipe2(fromPeer, O_CLOEXEC) != 0)
        std::abort();
    const std::string program = peerProgramFor(uid);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0)
        std::abort();
    if (pid_ == 0) {
        dup2(toPeer[0], 0);
        dup2(fromPeer[1], 1);
        close(toPeer[0]);
        close(toPeer[1]);
        close(fromPeer[0]);
        close(fromPeer[1]);
        if (uid >= 0 &&
            (setgid(static_cast<gid_t>(gid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0))
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(toPeer[0]);
    close(fromPeer[1]);
    in_ = toPeer[1];
    out_ = fromPeer[0];
}

PeerProcess::~PeerProcess() {
    if (pid_ > 0) {
        finish();
    }
    if (out_ >= 0)
        close(out_);
}

std::string PeerProcess::readLine() {
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        char chunk[256];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            std::string rest;
            rest.swap(buffer_);
            return rest;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void PeerProcess::send(const std::string& line) {
    std::string l = line + "\n";
    if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) {
        // The peer has gone; its next readLine gives "" and the test fails there.
    }
}

int PeerProcess::finish() {
    if (pid_ <= 0)
        return -1;
    if (in_ >= 0)
        close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testenv
