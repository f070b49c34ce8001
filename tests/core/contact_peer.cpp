// The other user of a shared contact file, for the sharing tests. It prints one line per
// step and waits on its standard input:
//   contact_peer hold PATH shared|exclusive   opens the file; "open" or "fail <code>";
//                                              closes it when its input ends
//   contact_peer lock PATH RECNO              opens shared, locks the record: "locked" or
//                                              "fail <code>"; the line "unlock" releases it
//                                              ("unlocked"); ends with its input
//   contact_peer state PATH CHOICE [HISTORY...]
//                                              opens the contact file as the program does,
//                                              sorts by CHOICE (1-6), sets the speed-search
//                                              history, closes it (state saved): "saved"
//   contact_peer store STATEFILE PREFIX N     stores the default state of N data paths
//                                              PREFIX0 .. PREFIX<N-1>: "stored"
//   contact_peer readonly RO_PATH RW_PATH     opens RO_PATH as the program does, then RW_PATH
//                                              with File > Open; after each prints
//                                              "readonly <0|1> enabled <n>" (n of the
//                                              writing commands and buttons enabled)
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "core/app.h"
#include "core/data_file_lifecycle.h"
#include "core/file_commands.h"
#include "core/file_state.h"
#include "core/read_only_ui.h"
#include "core/sort_order.h"
#include "tests/support/scripted_ui.h"

namespace {

void say(const std::string& line) {
    std::cout << line << std::endl;
}

void waitForEnd() {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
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
    waitForEnd();
    db::D4CLOSE_ALL(c4);
    return 0;
}

int lock(const std::string& path, long recno) {
    db::Code4 c4;
    db::D4INIT(c4);
    c4.lockAttempts = 1;
    db::Data4* d = db::D4OPEN(c4, path);
    if (!d) {
        say("fail " + std::to_string(db::E4SET(c4, 0)));
        return 1;
    }
    int rc = db::D4LOCK(d, recno);
    if (rc != 0) {
        say("fail " + std::to_string(rc));
        return 1;
    }
    say("locked");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "unlock") {
            db::D4UNLOCK(d);
            say("unlocked");
        }
    }
    db::D4CLOSE_ALL(c4);
    return 0;
}

int state(const std::string& path, int choice, char** history, int count) {
    testenv::ScriptedUi ui;
    tv::App app(ui);
    app.contactPath = QString::fromLocal8Bit(path.c_str());
    if (!tv::StartContactFile()) {
        say("fail");
        return 1;
    }
    tv::ChangeSortOrder(choice);
    app.contactFile.view.history.clear();
    for (int i = 0; i < count; ++i)
        app.contactFile.view.history.push_back(history[i]);
    tv::ShutdownContactFile();
    say("saved");
    return 0;
}

int store(const std::string& stateFile, const std::string& prefix, int n) {
    std::string line;
    std::getline(std::cin, line);  // every peer starts on the same word
    for (int i = 0; i < n; ++i)
        if (!tv::StoreFileState(QString::fromStdString(stateFile), prefix + std::to_string(i),
                                tv::FileViewState{}))
            return 1;
    say("stored");
    return 0;
}

int readOnly(const std::string& roPath, const std::string& rwPath) {
    testenv::ScriptedUi ui;
    tv::App app(ui);
    int enabled = 0;
    std::array<bool, std::size(tv::kWritingCommands) + std::size(tv::kWritingButtons)> on{};
    int k = 0;
    for (int id : tv::kWritingCommands) {
        const int slot = k++;
        app.readOnlyUi.addCommand(id, [&on, slot](bool e) { on[slot] = e; });
    }
    for (int id : tv::kWritingButtons) {
        const int slot = k++;
        app.readOnlyUi.addButton(id, [&on, slot](bool e) { on[slot] = e; });
    }
    auto report = [&] {
        enabled = 0;
        for (bool e : on)
            enabled += e ? 1 : 0;
        say("readonly " + std::to_string(app.contactFile.readOnly ? 1 : 0) + " enabled " +
            std::to_string(enabled));
    };
    app.contactPath = QString::fromLocal8Bit(roPath.c_str());
    if (!tv::StartContactFile()) {
        say("fail");
        return 1;
    }
    report();
    ui.files.push_back({QString::fromLocal8Bit(rwPath.c_str()), 0});
    (void)tv::OpenFileCommand();
    report();
    tv::ShutdownContactFile();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "hold")
        return hold(argv[2], std::string(argv[3]) == "exclusive");
    if (argc == 4 && std::string(argv[1]) == "lock")
        return lock(argv[2], std::atol(argv[3]));
    if (argc >= 4 && std::string(argv[1]) == "state")
        return state(argv[2], std::atoi(argv[3]), argv + 4, argc - 4);
    if (argc == 5 && std::string(argv[1]) == "store")
        return store(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 4 && std::string(argv[1]) == "readonly")
        return readOnly(argv[2], argv[3]);
    std::cerr << "usage: contact_peer hold|lock|state ...\n";
    return 2;
}
