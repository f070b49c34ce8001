#pragma once
// A second real process for the sharing tests: the contact_peer helper, started with
// arguments, spoken to line by line over its standard input and output.

#include <string>
#include <vector>

namespace testenv {

class PeerProcess {
  public:
    /// Starts build/contact_peer with `args`, as user `uid` (group `gid`) when uid >= 0.
    explicit PeerProcess(const std::vector<std::string>& args, int uid = -1, int gid = -1);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    /// The next line the peer wrote (without its newline); "" when it ended.
    std::string readLine();
    /// Sends one line to the peer.
    void send(const std::string& line);
    /// Closes the peer's input (it then finishes) and returns its exit status.
    int finish();

  private:
    int pid_ = -1;
    int in_ = -1;   // our end of the peer's stdin
    int out_ = -1;  // our end of the peer's stdout
    std::string buffer_;
};

}  // namespace testenv
