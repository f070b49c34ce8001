#pragma once
// Numbers handed to the running copy of the program: `telvora --dial NUMBER` or a tel:
// link started while a copy runs for this user gives the number to that copy over a local
// socket and ends; the copy opens manual dialing with it. The socket lives in the user's
// runtime directory (mode 0700), named from the settings directory as the instance
// registry is, and the copy also checks each caller's user id, so only this user's
// programs can hand it a number. The copy checks the number again: it trusts no caller.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace tv {

/// The socket of the copy that runs for `settingsDir`.
QString DialLinkPath(const QString& settingsDir);

/// The running copy's end.
class DialLinkServer : public QObject {
  public:
    /// Listens at DialLinkPath(settingsDir); each accepted number goes to `dial`, checked.
    /// A socket left by a copy that ended is taken over.
    DialLinkServer(const QString& settingsDir, std::function<void(const QString&)> dial);
    ~DialLinkServer() override;
    bool listening() const;

  private:
    void accept();
    std::unique_ptr<QLocalServer> server_;
    std::function<void(const QString&)> dial_;
};

/// Hands `number` to the copy running for `settingsDir`: 0 when it took it, 1 when no copy
/// listens, 2 when the copy refused it or did not answer within `timeoutMs`.
[[nodiscard]] int SendToRunningCopy(const QString& settingsDir, const QString& number,
                                    int timeoutMs = 5000);

}  // namespace tv
