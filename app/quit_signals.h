#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way closing the main window does, so
// the window rectangle, the per-file state and the files are saved. The signal handler
// only writes a byte to a pipe (async-signal-safe); the event loop reads it and acts.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tv {

class QuitSignals : public QObject {
    Q_OBJECT
  public:
    /// Installs the handlers; `onSignal` runs in the event loop for each signal received
    /// (also for a signal that arrived before the loop started). The handlers and their pipe
    /// are process-wide: at most one object may exist at a time.
    explicit QuitSignals(std::function<void()> onSignal);
    /// Restores the default handlers.
    ~QuitSignals() override;

  private:
    void readPipe();
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tv
