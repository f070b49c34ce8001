/*
 * Gathers the facts of the record information dialog and builds its texts from them. DriveOf()
 * picks the mount of a file from mountinfo and hands its type and the device's removable flag to
 * KindOfMount(); LocationText() turns the resulting DriveInfo into a line. ReadSystemFacts() takes
 * one snapshot, which SystemText() and MemoryText() format. CaptionsText() and ValuesText() fill
 * two labels shown side by side, so their lines must keep the same order and number.
 */
#include "records/record_info.h"

#include <sys/statfs.h>
#include <sys/utsname.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>

#include "core/settings.h"
#include "platform/instance_registry.h"
#include "records/contact_texts.h"

namespace records {

namespace {

// File systems whose files live on another machine.
const char* const kRemoteTypes[] = {"nfs",  "nfs4", "cifs",  "smb3", "smbfs",     "9p",
                                    "ceph", "afs",  "ncpfs", "coda", "glusterfs", "lustre"};
// FUSE file systems that reach other machines (mountinfo names them "fuse.<name>").
const char* const kRemoteFuse[] = {"sshfs",     "rclone", "s3fs",      "gcsfuse",  "glusterfs",
                                   "ceph-fuse", "davfs",  "curlftpfs", "smbnetfs", "afpfs"};

// Magic numbers of statfs for the same file systems, when mountinfo cannot be read.
bool remoteMagic(long type) {
    // The mask keeps the low 32 bits: a type with its top bit set, such as 0xFF534D42, may arrive
    // sign-extended in a wider long and would then match no case.
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x5346414F:  // AFS
        case 0x6B414653:  // kAFS
            return true;
        default:
            return false;
    }
}

// "\040" and the other octal escapes of mountinfo fields.
QString unescape(const QByteArray& field) {
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash; a shorter one is copied as it
        // stands. "/mnt/my\040disk" gives octal 040 = 32, a space, and i skips the digits:
        // "/mnt/my disk".
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// A partition's own directory has no "removable" file; the flag lies with the whole disk, one
// level up. The ".." must be resolved after the link maj:min is followed, so the path is not to be
// tidied beforehand. The first file that opens decides, and a device with neither counts as not
// removable.
bool readRemovable(const QString& majMin) {
    const QString base = QStringLiteral("/sys/dev/block/") + majMin;
    for (const QString& p :
         {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() == "1";
    }
    return false;
}

// `key` includes its colon. "MemTotal:  16000000 kB" is cut to "16000000 kB", and the part before
// the blank is the number. A missing key gives 0.
long readMeminfo(const QByteArray& content, const char* key) {
    for (const QByteArray& line : content.split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace

// The network types are tested first, so the removable flag matters only for the rest, including
// FUSE types that are not in the list.
DriveKind KindOfMount(const QString& fsType, bool removable) {
    for (const char* t : kRemoteTypes)
        if (fsType == QLatin1String(t))
            return DriveKind::Remote;
    if (fsType.startsWith(QLatin1String("fuse."))) {
        const QString sub = fsType.mid(5);
        for (const char* t : kRemoteFuse)
            if (sub == QLatin1String(t))
                return DriveKind::Remote;
    }
    return removable ? DriveKind::Removable : DriveKind::Local;
}

DriveInfo DriveOf(const QString& path) {
    DriveInfo info;
    // Resolving symbolic links finds the mount of the real file. The result is empty for a path
    // that does not exist, and then the absolute path is used.
    QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(path).absoluteFilePath();
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    QString bestType, bestDev;
    if (mounts.open(QIODevice::ReadOnly)) {
        // id parent maj:min root mount-point options [optional...] - fstype source super
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            const int dash = int(f.indexOf("-"));
            if (f.size() < 5 || dash < 0 || dash + 1 >= f.size())
                continue;
            const QString mp = unescape(f[4]);
            // The added slash keeps "/home" from matching "/home2/a.dat". The root needs its own
            // test, since it would become "//".
            const bool above =
                mp == QLatin1String("/") || canonical == mp || canonical.startsWith(mp + u'/');
            if (!above || mp.size() < info.mountPoint.size())
                continue;
            info.mountPoint = mp;  // a later mount on the same point hides the earlier
            bestType = QString::fromLatin1(f[dash + 1]);
            bestDev = QString::fromLatin1(f[2]);
        }
    }
    // Without a usable mountinfo, the file's directory stands in for the mount point and the
    // removable flag is not looked up. If statfs fails too, the kind stays Unknown and the mount
    // point empty.
    if (info.mountPoint.isEmpty()) {
        struct statfs st {};
        if (::statfs(QFile::encodeName(canonical).constData(), &st) != 0)
            return info;
        info.mountPoint = QFileInfo(canonical).absolutePath();
        info.kind = remoteMagic(st.f_type) ? DriveKind::Remote : DriveKind::Local;
        return info;
    }
    info.kind = KindOfMount(bestType, readRemovable(bestDev));
    return info;
}

QString LocationText(long recno, long total, const QString& fileName, const DriveInfo& drive,
                     bool readOnly) {
    // The file name is filled in last, so a "%1" inside it is not taken for a place to fill.
    QString t = QStringLiteral("Record No: %1\nTotal Records: %2\nData file: %3")
                    .arg(recno)
                    .arg(total)
                    .arg(fileName);
    switch (drive.kind) {
        case DriveKind::Remote:
            t += QStringLiteral("\nDrive %1 is remote\"NetWork\"").arg(drive.mountPoint);
            break;
        case DriveKind::Removable:
            t += QStringLiteral("\nDrive %1 is \"Removable\"").arg(drive.mountPoint);
            break;
        case DriveKind::Local:
            t += QStringLiteral("\nDrive %1 is \"Local\"").arg(drive.mountPoint);
            break;
        case DriveKind::Unknown:
            break;
    }
    t += readOnly ? QStringLiteral("\tMode: Read Only") : QStringLiteral("\tMode: Read/Write");
    return t;
}

SystemFacts ReadSystemFacts(const QString& settingsDir) {
    SystemFacts f;
    QFile mem(QStringLiteral("/proc/meminfo"));
    if (mem.open(QIODevice::ReadOnly)) {
        const QByteArray content = mem.readAll();
        const long total = readMeminfo(content, "MemTotal:");
        const long avail = readMeminfo(content, "MemAvailable:");
        f.availableKb = static_cast<unsigned long>(avail);
        // 4000000 KB available of 16000000 gives 25. A total of 0, when the line was not found,
        // leaves the percentage at 0 instead of dividing by it.
        if (total > 0)
            f.freeMemoryPercent = static_cast<unsigned>(avail * 100 / total);
    }
    const QStringList procs = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    // Each process has a directory in /proc named by its number; names such as "sys" fail the
    // conversion and are not counted.
    for (const QString& name : procs) {
        bool numeric = false;
        name.toLong(&numeric);
        if (numeric)
            ++f.processCount;
    }
    struct utsname u {};
    if (::uname(&u) == 0) {
        f.cpu = QString::fromLatin1(u.machine);
        // "6.8.0-45-generic" gives major 6 and minor 8; a part that is absent becomes 0.
        const QStringList v = QString::fromLatin1(u.release).split(u'.');
        f.kernelMajor = v.value(0).toInt();
        f.kernelMinor = v.value(1).toInt();
    }
    f.telvoraCount = platform::RunningInstanceCount(settingsDir);
    return f;
}

QString SystemText(const SystemFacts& f) {
    return QStringLiteral("System Resource: %1%\nTask Count: %2\nCPU Type: %3\nMode: Enhanced")
        .arg(f.freeMemoryPercent, 2)
        .arg(f.processCount)
        .arg(f.cpu.isEmpty() ? QStringLiteral("unknown") : f.cpu);
}

QString MemoryText(const SystemFacts& f) {
    return QStringLiteral(
               "Available Memory: %1 KB\nTelvora Count: %2\nCoprocessor: Present\nWindows Ver.: "
               "%3.%4")
        .arg(f.availableKb)
        .arg(f.telvoraCount)
        .arg(f.kernelMajor)
        .arg(f.kernelMinor);
}

QString CaptionsText(const tv::AppSettings& s) {
    static constexpr int kFields[] = {1, 21, 4, 5, 6, 7, 8, 9, 10, 13, 14, 17, 18, 19};
    QString t;
    for (int n : kFields) {
        // Field numbers count from 1, the array from 0. An empty caption falls back to the default
        // one.
        const QString own = s.FieldCaptions[n - 1];
        t += (own.isEmpty() ? tv::DefaultFieldCaption(n) : own) + u'\n';
    }
    return t + QStringLiteral("Memo Attached:\n");
}

QString ValuesText(const tv::ContactRecord& r) {
    QString name = Text(r.FNAME);
    if (r.LNAME[0])
        name += u' ' + Text(r.LNAME);
    const QString lines[] = {Text(r.TITLE),   name,         Text(r.COMPANY), Text(r.ADDRESS),
                             Text(r.ADDRES2), Text(r.CITY), Text(r.STATE),   Text(r.ZIP),
                             Text(r.PHONE),   Text(r.EXT),  Text(r.HOMEPH),  Text(r.FAX),
                             Text(r.DEPART),  Text(r.LOCAL)};
    QString t;
    for (const QString& l : lines)
        t += l + u'\n';
    return t + (r.ISMEMO == 'T' ? QStringLiteral("Yes\n") : QStringLiteral("No\n"));
}

}  // namespace records
