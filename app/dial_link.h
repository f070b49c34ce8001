#pragma once
// Numbers handed to the running copy of the program: `telvora --dial NUMBER` or a tel:
// link started while a copy runs for this user gives the number to that copy over a local
// socket and ends; the copy opens manual dialing with it. The socket lives in the user's
// runtime directory (mode 0700), named from the settings directory as the instance
// registry is, and the copy also checks each caller's user id, so only this user's
// programs can hand it a number. The copy checks the number again: it trusts no caller.
//
// A copy listens from the start of its start-up, so a number sent while it is still
// opening its contact file waits for it (the sender waits for the answer) instead of
// starting a second copy. The sender is told honestly what became of its number: taken
// (manual dialing opened with it), refused (not a phone number), or not taken (the copy
// is busy with another window or a call, or it ended before it could take the number).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace tv {

/// The socket of the copy that runs for `settingsDir`.
QString DialLinkPath(const QString& settingsDir);

/// The running copy's end.
class DialLinkServer : public QObject {
  public:
    /// Whether a number can go to manual dialing now; when it can, opens manual dialing
    /// with it (later, from the event loop) and answers true. Answers false when the copy
    /// cannot take it now (another window holds the keyboard, a call runs).
    using Offer = std::function<bool(const QString& number)>;

    /// Claims DialLinkPath(settingsDir) unless a running copy answers there (then
    /// listening() is false: this process hands its number to that copy, or runs beside
    /// it without the socket). A socket left by a copy that ended is taken over. The look
    /// and the claim hold a lock, so of two copies starting at once exactly one listens.
    explicit DialLinkServer(const QString& settingsDir);
    ~DialLinkServer() override;
    bool listening() const;

    /// From now on each number is offered at once: taken, or answered "busy". Numbers
    /// that came before (while the program started) are offered now and, while the offer
    /// says no, again every quarter second for as long as their sender waits.
    void start(Offer offer);

  private:
    struct Waiting {
        QPointer<QLocalSocket> socket;
        QString number;
    };
    void accept();
    void request(QLocalSocket* socket, const QString& number);
    void offerWaiting();
    std::unique_ptr<QLocalServer> server_;
    Offer offer_;
    std::vector<Waiting> waiting_;
    QTimer retry_;
};

/// What became of a number handed to a running copy.
enum class SendResult {
    Taken,     // manual dialing opened with it
    NoCopy,    // no copy listens (none runs, or the one that did has just ended)
    Refused,   // the copy found it is not a phone number
    Busy,      // the copy shows another window or runs a call: nothing opened
    NoAnswer,  // the copy ended, or gave no answer within the time allowed
};

/// Hands `number` to the copy running for `settingsDir` and waits up to `answerMs` for its
/// answer (a copy still starting answers once its contact file is open).
[[nodiscard]] SendResult SendToRunningCopy(const QString& settingsDir, const QString& number,
                                           int answerMs = 120000);

}  // namespace tv
