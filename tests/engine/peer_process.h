#pragma once
// Runs engine_peer as a child process and talks to it line by line.
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace enginetest {

class PeerProcess {
  public:
    /// Starts build/engine_peer with pipes to its standard input and output; with `wrapper`
    /// (a program and its arguments, found on PATH, e.g. {"faketime", "@2026-03-01 23:00"})
    /// the peer runs under that program.
    explicit PeerProcess(const std::vector<std::string>& wrapper = {});
    /// Ends the child (quit, then waits; SIGKILL if it is still there).
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    /// Sends one command line.
    void send(const std::string& line);
    /// Reads the next answer line ("" at end of output).
    std::string read();
    /// send + read.
    std::string ask(const std::string& line) {
        send(line);
        return read();
    }
    /// Kills the child with SIGKILL and reaps it.
    void kill();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

}  // namespace enginetest
