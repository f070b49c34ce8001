#pragma once
// The registry of running program instances, standing in for the original's "previous
// instance" and its instance counter. One registry file per settings directory lives in
// the runtime directory, because instance numbers select keys of that directory's
// TVPX.INI: instances sharing a settings file share numbers, others do not meet.
//
// Each entry holds a process id, that process's start time (so a reused process id is not
// taken for a running instance) and its instance number, in the order the instances
// started. Every access holds an exclusive lock on the registry file; entries of
// processes that no longer run are dropped whenever the file is read.

#include <QString>

namespace platform {

class InstanceRegistration {
  public:
    /// Registers the calling process for the settings directory `settingsDir`. The number
    /// is 0 when no other instance runs, else the number of the most recently started
    /// instance still running plus 1 (so a number can repeat once earlier ones ended).
    explicit InstanceRegistration(const QString& settingsDir);
    /// Removes this entry.
    ~InstanceRegistration();
    InstanceRegistration(const InstanceRegistration&) = delete;
    InstanceRegistration& operator=(const InstanceRegistration&) = delete;

    int number() const { return number_; }
    /// Whether any other registered instance is running now.
    bool othersRunning() const;
    /// The registry file (for tests).
    const QString& registryPath() const { return path_; }

  private:
    QString path_;
    long long pid_ = 0;
    long long startTime_ = 0;
    long long serial_ = 0;  // tells apart two registrations of one process
    int number_ = 0;
};

/// The number of program instances running now for the settings directory `settingsDir`
/// (the calling process included when it registered).
int RunningInstanceCount(const QString& settingsDir);

}  // namespace platform
