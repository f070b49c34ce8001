/*
 * Keeps a small text file per settings directory that lists the running instances, one line each
 * with pid, start time, serial and number. Every operation opens and locks the file, reads the
 * entries whose process still runs, and, when registering or leaving, writes the list back before
 * the lock is released. Entries left behind by ended processes are filtered out on reading and
 * vanish from the file at the next write. If the file cannot be opened, reads give an empty list
 * and writes do nothing.
 */
#include "platform/instance_registry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>

#include "platform/paths.h"

namespace platform {
namespace {

// The pid and start time together identify a process; the serial tells apart several registrations
// made within one process.
struct Entry {
    long long pid = 0;
    long long startTime = 0;
    long long serial = 0;
    int number = 0;
};

// Start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat);
// -1 when the process does not exist.
long long processStartTime(long long pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QByteArray stat = f.readAll();
    // The command name (field 2) is in parentheses and may hold blanks: count from the
    // last ')'.
    qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // Skips the parenthesis and the blank after it.
    QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    // rest[0] is field 3 (state); field 22 is rest[19].
    if (rest.size() < 20)
        return -1;
    if (rest[0] == "Z" || rest[0] == "X")
        return -1;  // ended, waiting to be reaped
    bool ok = false;
    long long t = rest[19].toLongLong(&ok);
    return ok ? t : -1;
}

bool running(const Entry& e) {
    // A pid taken over by a later process comes with another start time, so the old entry does not
    // count as running.
    return processStartTime(e.pid) == e.startTime;
}

// The registry file, open and exclusively locked for the lifetime of the object.
class LockedRegistry {
  public:
    // The lock belongs to this open descriptor, so a second LockedRegistry on the same path in the
    // same process would wait for the first: never nest them.
    explicit LockedRegistry(const QString& path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            // A signal can interrupt the wait for the lock, so it is tried again.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~LockedRegistry() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LockedRegistry(const LockedRegistry&) = delete;
    LockedRegistry& operator=(const LockedRegistry&) = delete;

    // The running entries in start order; malformed lines are dropped.
    QList<Entry> readRunning() const {
        QList<Entry> out;
        if (fd_ < 0)
            return out;
        QByteArray data;
        char buf[4096];
        off_t at = 0;
        for (;;) {
            ssize_t n = ::pread(fd_, buf, sizeof buf, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            data.append(buf, n);
            at += n;
        }
        for (const QByteArray& line : data.split('\n')) {
            QList<QByteArray> f = line.simplified().split(' ');
            // Also drops the empty piece after the final newline.
            if (f.size() != 4)
                continue;
            Entry e;
            bool ok[4];
            e.pid = f[0].toLongLong(&ok[0]);
            e.startTime = f[1].toLongLong(&ok[1]);
            e.serial = f[2].toLongLong(&ok[2]);
            e.number = f[3].toInt(&ok[3]);
            if (ok[0] && ok[1] && ok[2] && ok[3] && running(e))
                out.append(e);
        }
        return out;
    }

    void write(const QList<Entry>& entries) {
        if (fd_ < 0)
            return;
        QByteArray data;
        for (const Entry& e : entries)
            data += QByteArray::number(e.pid) + ' ' + QByteArray::number(e.startTime) + ' ' +
                    QByteArray::number(e.serial) + ' ' + QByteArray::number(e.number) + '\n';
        // Emptied first, so that a shorter list leaves no old lines behind it.
        if (::ftruncate(fd_, 0) != 0)
            return;
        const char* p = data.constData();
        qsizetype left = data.size();
        off_t at = 0;
        while (left > 0) {
            ssize_t n = ::pwrite(fd_, p, static_cast<size_t>(left), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            p += n;
            at += n;
            left -= n;
        }
    }

  private:
    int fd_ = -1;
};

QString registryFileFor(const QString& settingsDir) {
    // Resolves links, so different spellings of one directory share a registry file. The result is
    // empty when the directory does not exist; the cleaned absolute path is used then.
    QString canonical = QFileInfo(settingsDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(settingsDir).absolutePath());
    QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return paths::runtimeDir() + QStringLiteral("/instances-") + QString::fromLatin1(hash);
}

long long nextSerial() {
    static long long serial = 0;
    return ++serial;
}

}  // namespace

// startTime_ is computed from pid_, so the class must declare pid_ first. Reading and writing
// happen under one lock, which keeps two starting instances from taking the same number.
InstanceRegistration::InstanceRegistration(const QString& settingsDir)
    : path_(registryFileFor(settingsDir)),
      pid_(::getpid()),
      startTime_(processStartTime(pid_)),
      serial_(nextSerial()) {
    LockedRegistry reg(path_);
    QList<Entry> entries = reg.readRunning();
    // Follows the last entry's number rather than the count: with 0 and 2 still running the next
    // is 3, not 2. Once the last instance ends, its number is free again.
    number_ = entries.isEmpty() ? 0 : entries.back().number + 1;
    entries.append(Entry{pid_, startTime_, serial_, number_});
    reg.write(entries);
}

InstanceRegistration::~InstanceRegistration() {
    LockedRegistry reg(path_);
    QList<Entry> entries = reg.readRunning();
    // The serial is needed too, or another registration of this process would be removed as well.
    entries.removeIf([this](const Entry& e) { return e.pid == pid_ && e.serial == serial_; });
    reg.write(entries);
}

bool InstanceRegistration::othersRunning() const {
    LockedRegistry reg(path_);
    const QList<Entry> entries = reg.readRunning();
    for (const Entry& e : entries)
        if (!(e.pid == pid_ && e.serial == serial_))
            return true;
    return false;
}

// Counts every running registration, including the caller's own if it has one.
int RunningInstanceCount(const QString& settingsDir) {
    LockedRegistry reg(registryFileFor(settingsDir));
    return static_cast<int>(reg.readRunning().size());
}

}  // namespace platform
