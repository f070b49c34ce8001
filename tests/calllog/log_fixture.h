#pragma once
// Shared pieces of the call log tests: the log in the test's program directory, entries
// read back through a separate engine context, programs run to completion, and the
// log_peer process that stands for another station.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "calllog/call_entry.h"

/// Failures show texts, not their UTF-16 bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace logtest {

/// One entry as another program sees it in the file.
struct StoredCall {
    long recno = 0;
    bool deleted = false;
    std::string date, time, recnoField, lname, fname, phone, company, connect, memo;
};

/// TVLOG.DBF in this test's program directory (TELVORA_HOME).
std::string LogPath();

/// Every record of the log in file order, read through a context of its own.
std::vector<StoredCall> ReadLog(const std::string& path = LogPath());
/// Record numbers of the log in the order of `tag`.
std::vector<long> InTagOrder(const std::string& tag, const std::string& path = LogPath());

/// A manual, clipboard or contact call ending at `date` (CCYYMMDD) `time` (HH:MM:SS).
tv::CallEntry Call(const std::string& lastName, const std::string& date, const std::string& time,
                   const std::string& connect = "", const std::string& note = "");

/// Logs every call of `calls` (asserting each append), in order.
void LogAll(const std::vector<tv::CallEntry>& calls);

/// Runs `program` with `args` to its end: exit code and standard output.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramRun RunProgram(const QString& program, const QStringList& args);

/// The file's bytes (empty when missing).
std::string Bytes(const std::filesystem::path& p);

/// A log_peer process: started with its arguments, read line by line.
class Peer {
  public:
    explicit Peer(const QStringList& args);
    ~Peer();
    /// The next line it wrote, "" when it ended first.
    std::string line();
    /// Closes its input and waits for its end; its exit code.
    int finish();

  private:
    QProcess process_;
};

}  // namespace logtest
