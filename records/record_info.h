#pragma once
// The texts of the Record Information dialog: where the record lies (number, total, data
// file, the mount it is on, the file's mode), the contact's captions and values, and a few
// facts about the running system. The facts are read from Linux (/proc, statfs, uname);
// the texts are built from plain values so they can be checked for a fixture.

#include <QString>

#include "core/contact_record.h"

namespace tv {
struct AppSettings;
}

namespace records {

/// What kind of drive a file lies on.
enum class DriveKind {
    Unknown,    // no mount found: no drive line
    Remote,     // NFS, SMB/CIFS, 9P, Ceph, AFS, network FUSE file systems
    Removable,  // a block device whose "removable" flag is set
    Local,
};

struct DriveInfo {
    DriveKind kind = DriveKind::Unknown;
    QString mountPoint;  // where the drive letter stood
};

/// The mount that holds `path` (the longest mount point above it in /proc/self/mountinfo)
/// and its kind.
DriveInfo DriveOf(const QString& path);

/// The kind of a mount of file system type `fsType` (as mountinfo names it: "nfs4",
/// "cifs", "fuse.sshfs" ...), on a block device whose removable flag is `removable`.
DriveKind KindOfMount(const QString& fsType, bool removable);

/// Static 1009: "Record No: n\nTotal Records: t\nData file: name", the drive line
/// ("\nDrive <mount> is remote\"NetWork\"", "... is \"Removable\"", "... is \"Local\"";
/// none for an unknown drive), then a tab and "Mode: Read Only" or "Mode: Read/Write".
QString LocationText(long recno, long total, const QString& fileName, const DriveInfo& drive,
                     bool readOnly);

/// The facts of the running system shown at the bottom of the dialog.
struct SystemFacts {
    unsigned freeMemoryPercent = 0;  // available / total memory, in percent
    int processCount = 0;            // running processes
    QString cpu;                     // the machine's architecture (uname)
    unsigned long availableKb = 0;   // available memory in KB
    int telvoraCount = 0;            // running instances of the program
    int kernelMajor = 0, kernelMinor = 0;
};

/// Reads the facts now; `settingsDir` selects the instance registry that is counted.
SystemFacts ReadSystemFacts(const QString& settingsDir);

/// Static 1014: "System Resource: nn%\nTask Count: n\nCPU Type: x\nMode: Enhanced".
QString SystemText(const SystemFacts& f);
/// Static 1016: "Available Memory: n KB\nTelvora Count: n\nCoprocessor: Present\nWindows
/// Ver.: major.minor".
QString MemoryText(const SystemFacts& f);

/// Static 1015: the captions of fields 1, 21, 4, 5, 6, 7, 8, 9, 10, 13, 14, 17, 18, 19, then
/// "Memo Attached:", each line ended by a line feed.
QString CaptionsText(const tv::AppSettings& s);
/// Static 1003: the values in the same order ("First Last" for the name), then "Yes" when
/// ISMEMO is 'T', else "No".
QString ValuesText(const tv::ContactRecord& rec);

}  // namespace records
