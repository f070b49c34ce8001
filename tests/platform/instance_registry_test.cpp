// The instance registry with real processes: numbering, crashed instances, scoping.
#include "platform/instance_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "tests/support/test_env.h"

using platform::InstanceRegistration;

namespace {

// Gives a test its own settings directory below the test directory. Numbers are counted per
// directory, so a distinct name keeps the tests from affecting each other.
QString dirNamed(const char* name) {
    QString d = QString::fromStdString((testenv::testDir() / name).string());
    QDir().mkpath(d);
    return d;
}

// Counts newline bytes, so a last line without one is not counted. A file that cannot be opened
// gives -1, which differs from the 0 of an empty file.
int lineCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(f.readAll().count('\n'));
}

}  // namespace

// A new number is one above that of the most recent running instance, not the lowest free one.
// With 0 ended and 1 running the next is 2; once 1 has ended too, 2 is still followed by 3.
TEST(InstanceRegistry, NumbersFollowTheMostRecentRunningInstance) {
    const QString dir = dirNamed("numbers");
    auto a = std::make_unique<InstanceRegistration>(dir);
    auto b = std::make_unique<InstanceRegistration>(dir);
    EXPECT_EQ(a->number(), 0);
    EXPECT_EQ(b->number(), 1);
    EXPECT_TRUE(a->othersRunning());

    a.reset();  // the first ends; the next one follows the most recent (1)
    InstanceRegistration c(dir);
    EXPECT_EQ(c.number(), 2);
    b.reset();
    // Only c is left, and an instance does not count itself among the others.
    EXPECT_FALSE(c.othersRunning());
    {
        InstanceRegistration d(dir);
        EXPECT_EQ(d.number(), 3);
    }
}

TEST(InstanceRegistry, AnEndedInstanceIsForgotten) {
    // The inner block runs the destructor, which unregisters, before the next instance starts;
    // with none running the numbers begin at 0 again.
    const QString dir = dirNamed("restart");
    { InstanceRegistration first(dir); }
    InstanceRegistration again(dir);
    EXPECT_EQ(again.number(), 0);
}

TEST(InstanceRegistry, AProcessThatDiedWithoutUnregisteringIsDropped) {
    const QString dir = dirNamed("crash");
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Register, report the number, and die without running any destructor.
        auto* leaked = new InstanceRegistration(dir);
        // The number goes through the pipe as a single byte, because the child shares no memory
        // with the parent after the fork.
        char n = static_cast<char>(leaked->number());
        if (write(pipefd[1], &n, 1) != 1)
            _exit(3);
        // _exit ends the process without destructors or exit handlers, so the entry stays in the
        // registry as after a crash.
        _exit(0);
    }
    char childNumber = -1;
    ASSERT_EQ(read(pipefd[0], &childNumber, 1), 1);
    int status = 0;
    // Until it is waited for, an ended child remains as a zombie that still holds its process id,
    // so the wait must come before the next registration.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(pipefd[0]);
    close(pipefd[1]);
    EXPECT_EQ(childNumber, 0);

    InstanceRegistration me(dir);
    EXPECT_EQ(me.number(), 0);
    EXPECT_FALSE(me.othersRunning());
    // The one line belongs to me: the dead child's entry has been removed from the file, not
    // merely skipped.
    EXPECT_EQ(lineCount(me.registryPath()), 1);
}

TEST(InstanceRegistry, ARunningProcessOfAnotherProgramCountsOnlyWhileItRuns) {
    const QString dir = dirNamed("live");
    // The two pipes set the order: the child reports on toParent once it is registered, then
    // blocks on toChild, so it is sure to be running while second is tested.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstanceRegistration child(dir);
        char n = static_cast<char>(child.number());
        if (write(toParent[1], &n, 1) != 1)
            _exit(3);
        char go;
        if (read(toChild[0], &go, 1) != 1)
            _exit(4);
        _exit(0);  // dies while registered
    }
    char n = -1;
    ASSERT_EQ(read(toParent[0], &n, 1), 1);
    EXPECT_EQ(n, 0);
    {
        InstanceRegistration second(dir);
        EXPECT_EQ(second.number(), 1);
        EXPECT_TRUE(second.othersRunning());
    }
    // second has already ended with its block, so after this byte releases the child no instance
    // is left and third gets 0.
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    InstanceRegistration third(dir);
    EXPECT_EQ(third.number(), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// The registry directory has a name others can guess: one that is a link, or that others may
// write to, is not used (they could read, replace or redirect the registry file).
TEST(InstanceRegistry, OnlyAPrivateRuntimeDirectoryHoldsTheRegistry) {
    namespace fs = std::filesystem;
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    // Target of the link in the last case. It has to stay empty throughout, which shows that
    // nothing was written through the link.
    const fs::path elsewhere = testenv::testDir() / "elsewhere";
    fs::create_directories(elsewhere);
    const QString fallback = QString::fromStdString((testenv::settingsDir() / "run").string());
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& telvoraDir, const fs::path& elsewhere);
        bool used;  // the directory under XDG_RUNTIME_DIR holds the registry
    } cases[] = {
        {"missing", [](const fs::path&, const fs::path&) {}, true},
        {"private", [](const fs::path& d, const fs::path&) { fs::create_directory(d); }, true},
        {"writable by others",
         [](const fs::path& d, const fs::path&) {
             // The mode given by create_directory is narrowed by the umask, so the write
             // permission for others is set in a step of its own.
             fs::create_directory(d);
             fs::permissions(d, fs::perms::all);
         },
         false},
        {"a link", [](const fs::path& d, const fs::path& e) { fs::create_directory_symlink(e, d); },
         false},
    };
    for (const Case& c : cases) {
        const fs::path xdg = testenv::testDir() / "xdg" / c.name;
        fs::create_directories(xdg);
        c.prepare(xdg / "telvora", elsewhere);
        // Has to be set before the registration below is constructed, which picks its directory
        // from it.
        setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        // The registration is a temporary that ends with this statement, so each case starts with
        // no instance running.
        const QString dir =
            QFileInfo(InstanceRegistration(dirNamed("private")).registryPath()).path();
        const QString expected =
            c.used ? QString::fromStdString((xdg / "telvora").string()) : fallback;
        EXPECT_EQ(dir, expected) << c.name;
        EXPECT_TRUE(fs::is_empty(elsewhere)) << c.name;
    }
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Both registrations are alive at once and still both get 0, since each settings directory has a
// registry file of its own.
TEST(InstanceRegistry, SettingsDirectoriesDoNotShareNumbers) {
    InstanceRegistration a(dirNamed("one"));
    InstanceRegistration b(dirNamed("two"));
    EXPECT_EQ(a.number(), 0);
    EXPECT_EQ(b.number(), 0);
    EXPECT_NE(a.registryPath(), b.registryPath());
}
