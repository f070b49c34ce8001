// Start-up and shutdown with real program processes (offscreen): instance numbers, the
// stored window rectangles, the placement, the quit signals and the exit code.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "core/contact_schema.h"
#include "core/settings.h"
#include "platform/profile.h"
#include "tests/support/test_env.h"

// Runs the built program as child processes and judges each from outside: by the registry files it
// writes, its exit code, and the TVxy keys it leaves in TVPX.INI. The fixture first prepares a
// private runtime directory, clears stored settings and provides a contact file. A Program then
// starts the child, waitRegistered holds the test until the child has its instance number, and
// stop ends it. Stored rectangles are read only after stop has returned, because the child writes
// them while closing. Path and placement rules are checked by direct calls, with no child.
extern char** environ;

using namespace tv;
namespace fs = std::filesystem;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Must stay in step with the XDG_RUNTIME_DIR that SetUp sets: the children inherit that variable
// and register below it.
QString runtimeRegistryDir() {
    return QString::fromStdString((testenv::testDir() / "run" / "telvora").string());
}

// A running program process.
class Program {
  public:
    explicit Program(const std::vector<std::string>& args = {}, const std::string& cwd = {}) {
        std::string exe = testenv::buildPath("telvora").string();
        std::vector<char*> argv{exe.data()};
        // posix_spawn takes non-const char pointers, so the arguments need writable strings that
        // live until the call returns.
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Changes the directory in the child only; the test process stays where it is.
        if (!cwd.empty())
            posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Ends a child left running when a failed ASSERT leaves the test early. SIGKILL cannot be
    // caught, so the wait returns; reaped_ prevents signalling a pid the system may have given to
    // another process.
    ~Program() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    // Waits until the process is in the instance registry (it has its number).
    bool waitRegistered() {
        // The trailing blank makes the match exact: pid 123 must not match a line that starts with
        // 1234.
        const QByteArray me = QByteArray::number(pid_) + ' ';
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const QString& name : QDir(runtimeRegistryDir()).entryList(QDir::Files)) {
                QFile f(runtimeRegistryDir() + u'/' + name);
                if (f.open(QIODevice::ReadOnly))
                    for (const QByteArray& line : f.readAll().split('\n'))
                        if (line.startsWith(me))
                            return true;
            }
            // With WNOHANG this gives 0 while the child runs. Getting the pid back means the child
            // has ended and is now reaped, so no later wait may be made for it.
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                reaped_ = true;  // it died
                return false;
            }
            QThread::msleep(20);
        }
        return false;
    }

    // Sends `sig` and returns the exit code (-1 when killed by a signal).
    int stop(int sig = SIGTERM) {
        // Call this once, after waitRegistered returned true; the wait below has no time limit.
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

QString tvxy(const QString& key) {
    return profile::GetPrivateProfileString(S("TVxy"), key, S("none"), 20, S("TVPX.INI"));
}

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry of this test process's programs lives in its own runtime directory.
        setenv("XDG_RUNTIME_DIR", (testenv::testDir() / "run").c_str(), 1);
        fs::create_directories(testenv::testDir() / "run");
        // Keys left by an earlier test would otherwise defeat the checks for "none".
        fs::remove(testenv::settingsDir() / "TVPX.INI");
        // The programs open TELVORA.DBF in their current directory, this test's directory.
        if (!fs::exists(testenv::testDir() / "TELVORA.DBF")) {
            db::Code4 c4;
            db::D4INIT(c4);
            db::D4CREATE(c4, (testenv::testDir() / "TELVORA.DBF").string(), ContactFields(),
                         ContactTags());
            // The file is closed here so that the children open a finished table.
            db::D4CLOSE_ALL(c4);
        }
    }
};

}  // namespace

TEST(StartupPath, CommandLineOrTelvoraDbfInTheCurrentDirectory) {
    EXPECT_EQ(StartupContactPath({S("telvora")}, S("/home/ann/data")),
              S("/home/ann/data/TELVORA.DBF"));
    // The root directory already ends in a slash, so no second one may be added.
    EXPECT_EQ(StartupContactPath({S("telvora")}, S("/")), S("/TELVORA.DBF"));
    EXPECT_EQ(StartupContactPath({S("telvora"), S("/srv/office/contacts.dbf")}, S("/tmp")),
              S("/srv/office/contacts.dbf"));
    // The whole command line is the path, blanks and all.
    EXPECT_EQ(StartupContactPath({S("telvora"), S("/srv/my"), S("contacts.dbf")}, S("/tmp")),
              S("/srv/my contacts.dbf"));
}

TEST_F(StartupTest, PlacementFromTheStoredRectangleOrTheSystemDefault) {
    ASSERT_TRUE(profile::WritePrivateProfileString(S("TVxy"), S("x1"), S("150"), S("TVPX.INI")));
    ASSERT_TRUE(profile::WritePrivateProfileString(S("TVxy"), S("y1"), S("120"), S("TVPX.INI")));
    ASSERT_TRUE(profile::WritePrivateProfileString(S("TVxy"), S("w1"), S("750"), S("TVPX.INI")));
    ASSERT_TRUE(profile::WritePrivateProfileString(S("TVxy"), S("h1"), S("620"), S("TVPX.INI")));
    AppSettings s;
    s.Userdefined = 1;
    s.Windowsdefault = 0;
    StartPlacement p = ComputeStartPlacement(s, 1);
    EXPECT_FALSE(p.systemDefault);
    // w1 and h1 hold the right and bottom edges: 750 - 150 = 600 wide, 620 - 120 = 500 high.
    EXPECT_EQ(p.rect, QRect(150, 120, 600, 500));
    // Another instance number reads its own keys, here missing: the defaults.
    EXPECT_EQ(ComputeStartPlacement(s, 4).rect, QRect(100, 100, 100, 100));
    s.Windowsdefault = 1;  // wins
    EXPECT_TRUE(ComputeStartPlacement(s, 1).systemDefault);
    s.Userdefined = 0;
    s.Windowsdefault = 0;
    EXPECT_TRUE(ComputeStartPlacement(s, 1).systemDefault);
}

TEST_F(StartupTest, TwoInstancesGetNumbersZeroAndOneAndStoreTheirRectangles) {
    Program first;
    ASSERT_TRUE(first.waitRegistered());
    // Started only after the first has registered, which fixes who gets 0 and who gets 1.
    Program second;
    ASSERT_TRUE(second.waitRegistered());
    EXPECT_EQ(second.stop(SIGTERM), 0);
    EXPECT_EQ(first.stop(SIGTERM), 0);
    for (const char* k : {"x", "y", "w", "h"}) {
        EXPECT_NE(tvxy(S(k) + u'0'), S("none")) << k;
        EXPECT_NE(tvxy(S(k) + u'1'), S("none")) << k;
        EXPECT_EQ(tvxy(S(k) + u'2'), S("none")) << k;
    }
    // Right and bottom edges, not width and height.
    EXPECT_GT(tvxy(S("w0")).toInt(), tvxy(S("x0")).toInt());
    EXPECT_GT(tvxy(S("h0")).toInt(), tvxy(S("y0")).toInt());
}

TEST_F(StartupTest, AFifthInstanceNeverWritesItsRectangle) {
    // Held by pointer because Program has a destructor and so no implicit move: a growing vector
    // would copy the objects, and destroying the old ones would kill the children.
    std::vector<std::unique_ptr<Program>> running;
    for (int i = 0; i < 5; ++i) {
        running.push_back(std::make_unique<Program>());
        ASSERT_TRUE(running.back()->waitRegistered()) << i;
    }
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        EXPECT_EQ((*it)->stop(), 0);
    // Numbers 0 to 3 store a rectangle; the fifth instance has number 4 and must leave no keys.
    for (int n = 0; n < 4; ++n)
        EXPECT_NE(tvxy(QStringLiteral("x%1").arg(n)), S("none")) << n;
    EXPECT_EQ(tvxy(S("x4")), S("none"));
    EXPECT_EQ(tvxy(S("h4")), S("none"));
}

TEST_F(StartupTest, TheStoredRectangleComesBackAndEverySignalEndsCleanly) {
    const char* ini =
        "[Display]\nUserdefined=1\nWindowsdefault=0\n[TVxy]\nx0=150\ny0=120\nw0=750\nh0=620\n";
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // Written afresh for each signal, so that no round depends on what the previous program
        // stored.
        QFile f(QString::fromStdString((testenv::settingsDir() / "TVPX.INI").string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        // Closing flushes the text to disk before the child starts and reads it.
        f.close();
        Program p;
        ASSERT_TRUE(p.waitRegistered());
        EXPECT_EQ(p.stop(sig), 0) << sig;
        // The same four values must come back. A program that stored the size instead of the edges
        // would leave w0=600 and h0=500.
        EXPECT_EQ(tvxy(S("x0")), S("150")) << sig;
        EXPECT_EQ(tvxy(S("y0")), S("120")) << sig;
        EXPECT_EQ(tvxy(S("w0")), S("750")) << sig;
        EXPECT_EQ(tvxy(S("h0")), S("620")) << sig;
    }
}

TEST_F(StartupTest, InAnEmptyDirectoryTheProgramEndsCleanlyWhileItAsksAboutTheFile) {
    // No settings and no contact file: the program asks whether to create TELVORA.DBF; a
    // SIGTERM then cancels the question and closes the window as File, Exit does.
    const fs::path empty = testenv::testDir() / "empty";
    fs::create_directories(empty);
    // Needs a directory of its own, since SetUp has already put a TELVORA.DBF in the test
    // directory.
    Program p({}, empty.string());
    ASSERT_TRUE(p.waitRegistered());
    EXPECT_EQ(p.stop(SIGTERM), 0);
    for (const char* k : {"x0", "y0", "w0", "h0"})
        EXPECT_NE(tvxy(S(k)), S("none")) << k;
    // A cancelled question must not count as Yes, so no file is created.
    EXPECT_FALSE(fs::exists(empty / "TELVORA.DBF"));
}
