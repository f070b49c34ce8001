// The other station of a shared call log, for the sharing tests. One line per step:
//   log_peer hold PATH shared|exclusive   opens the log's table; "open" or "fail <code>";
//                                          closes it when its input ends
//   log_peer append PATH N LABEL          logs N manual calls to LABEL-1 .. LABEL-N, each
//                                          with the note "note of LABEL-i"; "done" or
//                                          "fail <code> <error text>"
#include <iostream>
#include <string>

#include "calllog/call_log.h"
#include "engine/dbengine.h"

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl;
}

int hold(const std::string& path, bool exclusive) {
    db::Code4 c4;
    db::D4INIT(c4);
    c4.exclusive = exclusive ? 1 : 0;
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        say("fail " + std::to_string(db::E4SET(c4, 0)));
        return 1;
    }
    say("open");
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    db::D4CLOSE_ALL(c4);
    return 0;
}

int append(const std::string& path, int n, const std::string& label) {
    for (int i = 1; i <= n; ++i) {
        tv::CallEntry e;
        e.mode = tv::CallMode::Manual;
        e.number = label + "-" + std::to_string(i);
        e.note = "note of " + e.number;
        e.connectTime = "0:01";
        tv::StampCallEnd(e);
        std::string why;
        if (int rc = tv::LogCallAt(path, e, &why); rc != 0) {
            say("fail " + std::to_string(rc) + " " + why);
            return 1;
        }
    }
    say("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "hold" && argc == 4)
        return hold(argv[2], std::string(argv[3]) == "exclusive");
    if (cmd == "append" && argc == 5)
        return append(argv[2], std::stoi(argv[3]), argv[4]);
    std::cerr << "usage: log_peer hold PATH shared|exclusive | append PATH N LABEL\n";
    return 2;
}
