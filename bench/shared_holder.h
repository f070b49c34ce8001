#pragma once
// Another process holding a table open shared, as another user in an office does: the
// benchmark program started again with `--hold PATH` opens the table and keeps it open until
// the holder is destroyed. A program that uses SharedHolder calls holdIfAsked() first in
// main().
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "bench/bench_util.h"
#include "engine/dbengine.h"

namespace bench {

class SharedHolder {
  public:
    /// Starts the holder and returns once it has `path` open (dies when it cannot).
    explicit SharedHolder(const std::string& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            die("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl("/proc/self/exe", "holder", "--hold", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        release_ = toChild[1];
        char ok = 0;
        const bool opened = pid_ > 0 && read(fromChild[0], &ok, 1) == 1 && ok == 'y';
        close(fromChild[0]);
        if (!opened)
            die("another process cannot open " + path);
    }
    ~SharedHolder() {
        close(release_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    SharedHolder(const SharedHolder&) = delete;
    SharedHolder& operator=(const SharedHolder&) = delete;

  private:
    pid_t pid_ = -1;
    int release_ = -1;
};

/// In the holder process (argv is `--hold PATH`): opens PATH shared, says so on standard
/// output, keeps it open until standard input ends, and exits. Otherwise returns.
inline void holdIfAsked(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--hold")
        return;
    db::Code4 c4;
    db::D4INIT(c4);
    c4.exclusive = 0;
    db::Data4* d = db::D4OPEN(c4, argv[2]);
    const char answer = d ? 'y' : 'n';
    if (write(1, &answer, 1) != 1)
        _exit(1);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    db::D4CLOSE_ALL(c4);
    _exit(d ? 0 : 1);
}

}  // namespace bench
