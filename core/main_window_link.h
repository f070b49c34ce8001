#pragma once
// What the rest of the program asks of the main window: run a command through its WNDPROC,
// open manual dialing with a number, and whether a dial box is open. The application object
// owns the link, so any part can reach it for as long as the program runs; the main window
// and dialing connect to its signals while they exist. Qt ends a connection when its
// receiver goes, so a request made while nobody is connected (before the main window is
// made, while it is being destroyed, after) simply does nothing.

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tv {

class MainWindowLink : public QObject {
    Q_OBJECT
  public:
    /// Asks the main window to run `command` with second parameter `lParam` (WM_COMMAND).
    void requestCommand(int command, long lParam = 0) { emit commandRequested(command, lParam); }
    /// Asks dialing to open manual dialing with `number` in its box (a tel: link).
    void requestManualDial(const QString& number) { emit manualDialRequested(number); }
    /// Whether something takes manual-dial requests now (dialing, while it exists).
    bool servesManualDial() const {
        return isSignalConnected(QMetaMethod::fromSignal(&MainWindowLink::manualDialRequested));
    }

    /// The dial box while one is open (noted by the main window when it makes one), else
    /// null. The box's destruction ends it, whoever destroys the box.
    QObject* dialBox() const { return dialBox_; }
    bool dialBoxOpen() const { return !dialBox_.isNull(); }
    void setDialBox(QObject* box) { dialBox_ = box; }

  signals:
    void commandRequested(int command, long lParam);
    void manualDialRequested(const QString& number);

  private:
    QPointer<QObject> dialBox_;
};

}  // namespace tv
