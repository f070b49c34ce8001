#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace paths {
namespace {

QString env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

QString home() {
    QString h = env("HOME");
    return h.isEmpty() ? QDir::homePath() : h;
}

QString ensured(const QString& dir) {
    QDir().mkpath(dir);
    return dir;
}

// The directory of the running executable, from /proc (QCoreApplication may not exist).
QString executableDir() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    QString target = exe.symLinkTarget();
    if (target.isEmpty())
        return QString();
    return QFileInfo(target).absolutePath();
}

}  // namespace

QString settingsDir() {
    QString d = env("TELVORA_SETTINGS_DIR");
    if (d.isEmpty()) {
        QString xdg = env("XDG_CONFIG_HOME");
        d = (xdg.isEmpty() ? home() + QStringLiteral("/.config") : xdg) +
            QStringLiteral("/telvora");
    }
    return ensured(d);
}

QString programDir() {
    QString d = env("TELVORA_HOME");
    if (!d.isEmpty())
        return ensured(d);
    QString exeDir = executableDir();
    if (!exeDir.isEmpty() && ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0)
        return exeDir;
    QString xdg = env("XDG_DATA_HOME");
    return ensured((xdg.isEmpty() ? home() + QStringLiteral("/.local/share") : xdg) +
                   QStringLiteral("/telvora"));
}

namespace {

// Creates `dir` (mode 0700) when missing; true when it is then a real directory (not a
// link) of this user that nobody else may write to.
bool privateDir(const QString& dir) {
    const QByteArray p = QFile::encodeName(dir);
    ::mkdir(p.constData(), 0700);
    struct stat st;
    return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 022) == 0;
}

}  // namespace

QString runtimeDir() {
    QString xdg = env("XDG_RUNTIME_DIR");
    QString d = xdg.isEmpty() ? QStringLiteral("/tmp/telvora-%1").arg(::getuid())
                              : xdg + QStringLiteral("/telvora");
    if (privateDir(d))
        return d;
    // Someone else made it (its name in /tmp is easy to guess), or made it a link: the
    // registry is kept in the settings directory instead.
    d = settingsDir() + QStringLiteral("/run");
    privateDir(d);
    return d;
}

QString inSettingsDir(const QString& name) {
    return settingsDir() + u'/' + name;
}
QString inProgramDir(const QString& name) {
    return programDir() + u'/' + name;
}

}  // namespace paths
