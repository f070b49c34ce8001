/*
 * Makes and reads real contact files, gives each test its own directory and application, and runs
 * a second process as another user of the same file. MakeContacts and FieldOf work in engine
 * contexts of their own and share data with the application only through the file. The RecordsTest
 * constructor prepares directory, environment and engine before open() can be used, and the
 * destructor shuts the contact file down. RecordsPeer sends one command line down a pipe and reads
 * one answer line from another.
 */
#include "tests/records/records_fixture.h"

#include <cstdlib>

#include "core/contact_record.h"
#include "core/contact_schema.h"
#include "core/data_file_lifecycle.h"
#include "engine/dbengine.h"
#include "tests/support/test_env.h"

namespace testenv {

void MakeContacts(const std::filesystem::path& path, const std::vector<Fields>& records) {
    db::Code4 c4;
    db::D4INIT(c4);
    db::Data4* d = db::D4CREATE(c4, path.string(), tv::ContactFields(), tv::ContactTags());
    ASSERT_NE(d, nullptr) << db::E4TEXT(c4);
    for (const Fields& r : records) {
        db::D4APPEND_START(d, 0);
        // Blanking the new record first leaves every field that the map does not name blank.
        db::D4BLANK(d);
        // "*" sorts before the field names in the map, so the mark is remembered here and set
        // after the fields, just before D4APPEND.
        bool deleted = false;
        for (const auto& [name, text] : r) {
            if (name == "*") {
                deleted = text == "1";
                continue;
            }
            db::Field4* f = db::D4FIELD(d, name.c_str());
            ASSERT_NE(f, nullptr) << name;
            if (db::F4TYPE(f) == 'M')
                db::F4MEMO_ASSIGN(f, text.c_str());
            else
                db::F4ASSIGN(f, text.c_str());
        }
        if (deleted)
            db::D4DELETE(d);
        ASSERT_EQ(db::D4APPEND(d), 0) << db::E4TEXT(c4);
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
}

std::string FieldOf(const std::filesystem::path& path, long recno, const char* name) {
    db::Code4 c4;
    db::D4INIT(c4);
    // This stays the result when the file, the record or the field cannot be reached, which keeps
    // such a failure apart from an empty field.
    std::string out = "<no record>";
    db::Data4* d = db::D4OPEN(c4, path.string());
    if (d && db::D4GO(d, recno) == 0) {
        if (std::string(name) == "*") {
            out = db::D4DELETED(d) ? "1" : "0";
        } else if (db::Field4* f = db::D4FIELD(d, name)) {
            if (db::F4TYPE(f) == 'M') {
                out.assign(db::F4MEMO_PTR(f), db::F4MEMO_LEN(f));
            } else {
                out = db::F4STR(f);
                while (!out.empty() && out.back() == ' ')
                    out.pop_back();
            }
        }
    }
    db::D4CLOSE_ALL(c4);
    db::D4INIT_UNDO(c4);
    return out;
}

RecordsTest::RecordsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = testDir() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir_ / "home");
    setenv("TELVORA_HOME", (dir_ / "home").c_str(), 1);
    std::filesystem::current_path(dir_);
    tv::EngineInit();
}

RecordsTest::~RecordsTest() {
    tv::ShutdownContactFile();
}

bool RecordsTest::open(const std::filesystem::path& p) {
    // OpenContactFile takes no path, so it has to be stored in the contact file first.
    app.contactFile.path = QString::fromStdString(p.string());
    return tv::OpenContactFile(true);
}

bool RecordsTest::reopen(const std::filesystem::path& p) {
    tv::ShutdownContactFile();
    tv::EngineInit();
    return open(p);
}

std::vector<QString> RecordsTest::boxTexts() const {
    std::vector<QString> out;
    for (const ShownBox& b : ui.boxes)
        out.push_back(b.text);
    return out;
}

}  // namespace testenv

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

RecordsPeer::RecordsPeer(const std::filesystem::path& path, const std::string& program) {
    int toPeer[2], fromPeer[2];
    // O_CLOEXEC closes the peer's inherited copies of the pipe ends at exec, while the dup2 copies
    // stay open. Otherwise the peer would hold the write end of its own input and never see it
    // close.
    if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0)
        return;
    const std::string exe = buildPath(program).string();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toPeer[0], 0);
        ::dup2(fromPeer[1], 1);
        ::execl(exe.c_str(), exe.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    in_ = toPeer[1];
    out_ = fromPeer[0];
    // If exec fails, the child exits with 127, the pipe ends and readLine() gives "", so ready_
    // stays false.
    ready_ = readLine() == "ready";
}

RecordsPeer::~RecordsPeer() {
    // Closing the peer's input asks it to end. It then gets 500 waits of 10 ms, about 5 seconds,
    // before it is killed.
    if (in_ >= 0)
        ::close(in_);
    if (pid_ > 0) {
        int status = 0;
        for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            ::usleep(10000);
        // A child already collected in the loop makes waitpid return -1, so only one still running
        // gives 0 and is killed.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    if (out_ >= 0)
        ::close(out_);
}

std::string RecordsPeer::readLine() {
    for (;;) {
        // One read may bring several lines or part of one, so the rest stays in buffer_ for the
        // next call.
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (out_ < 0 || ::poll(&p, 1, 20000) <= 0)
            return {};  // a peer that hangs fails the test instead of hanging it
        char buf[512];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0)
            return {};
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

std::string RecordsPeer::ask(const std::string& line) {
    const std::string l = line + "\n";
    if (in_ < 0 || ::write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size()))
        return {};
    return readLine();
}

}  // namespace testenv
