/*
 * Both ends of a one-line exchange over a local socket: a number goes in, one answer line comes
 * back, and the server closes the connection. The constructor settles which process listens,
 * accept() reads the line, and request() either answers it or parks it in waiting_, which
 * offerWaiting() empties from the front. Until start() supplies the offer, valid numbers are
 * parked, so their senders wait instead of being turned away. SendToRunningCopy() is the blocking
 * client.
 */
#include "app/dial_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <algorithm>

#include "dialing/dial_request.h"
#include "platform/paths.h"

namespace tv {

namespace {

constexpr int kMaxRequestBytes = 1024;
const QByteArray kAccepted = "OK\n";
const QByteArray kRefused = "NO\n";
const QByteArray kBusy = "BUSY\n";

// Whether the process at the other end of `socket` runs as this user.
bool SameUser(const QLocalSocket& socket) {
    // The kernel fills in these credentials, not the peer. A missing descriptor or a failed query
    // counts as another user.
    ucred peer{};
    socklen_t size = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}

// Writes the answer and ends the connection (the sender reads the answer first).
void Answer(QLocalSocket& socket, const QByteArray& answer) {
    socket.write(answer);
    socket.flush();
    socket.disconnectFromServer();
}

}  // namespace

QString DialLinkPath(const QString& settingsDir) {
    QString canonical = QFileInfo(settingsDir).canonicalFilePath();
    // canonicalFilePath() resolves symbolic links, so two spellings of one directory give one
    // socket, but it is empty for a directory that does not exist.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(settingsDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return paths::runtimeDir() + QStringLiteral("/dial-") + QString::fromLatin1(hash);
}

DialLinkServer::DialLinkServer(const QString& settingsDir)
    : server_(std::make_unique<QLocalServer>()) {
    const QString path = DialLinkPath(settingsDir);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &DialLinkServer::offerWaiting);
    connect(server_.get(), &QLocalServer::newConnection, this, &DialLinkServer::accept);

    // Without the lock (a stuck holder) the worst is a second copy beside the first.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Held until the constructor returns, so the probe, the removal and listen() are covered
    // together.
    lock.tryLock(10000);
    {
        // A copy that runs answers here even before its loop runs (the system accepts the
        // connection for it); a socket file nobody answers at is what an ended copy leaves.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(2000))
            return;
    }
    // Must follow the probe: removing the file of a copy that still runs would cut it off from its
    // senders.
    QLocalServer::removeServer(path);
    (void)server_->listen(path);
}

DialLinkServer::~DialLinkServer() = default;

bool DialLinkServer::listening() const {
    return server_->isListening();
}

void DialLinkServer::start(Offer offer) {
    offer_ = std::move(offer);
    offerWaiting();
}

void DialLinkServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // waiting_ holds sockets by QPointer, so an entry whose socket was deleted here reads as
        // null.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->disconnectFromServer();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A partial line stays buffered until more arrives; past the limit the connection
                // ends without an answer.
                if (socket->bytesAvailable() > kMaxRequestBytes)
                    socket->disconnectFromServer();
                return;
            }
            const QString line = QString::fromUtf8(socket->readLine(kMaxRequestBytes)).chopped(1);
            // One request per connection.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            request(socket, line);
        });
    }
}

void DialLinkServer::request(QLocalSocket* socket, const QString& line) {
    const std::optional<QString> number = dialing::DialableNumber(line, nullptr);
    if (!number) {
        Answer(*socket, kRefused);
        return;
    }
    if (!offer_ || !waiting_.empty()) {
        // Still starting, or earlier numbers wait: this one waits behind them.
        waiting_.push_back({socket, *number});
        return;
    }
    // Only parked numbers are retried; a "no" here is final for this request.
    Answer(*socket, offer_(*number) ? kAccepted : kBusy);
}

void DialLinkServer::offerWaiting() {
    if (!offer_)
        return;
    while (!waiting_.empty()) {
        Waiting& w = waiting_.front();
        if (!w.socket || w.socket->state() != QLocalSocket::ConnectedState) {
            // Its sender gave up: nothing may open for it.
            waiting_.erase(waiting_.begin());
            continue;
        }
        if (!offer_(w.number))
            break;
        // `w` refers into waiting_, so the answer must go out before erase() invalidates it.
        Answer(*w.socket, kAccepted);
        waiting_.erase(waiting_.begin());
    }
    if (!waiting_.empty())
        retry_.start(250);
}

SendResult SendToRunningCopy(const QString& settingsDir, const QString& number, int answerMs) {
    QLocalSocket socket;
    socket.connectToServer(DialLinkPath(settingsDir));
    if (!socket.waitForConnected(5000))
        return SendResult::NoCopy;
    socket.write(number.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(answerMs))
        return SendResult::NoAnswer;
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    while (!answer.endsWith('\n') && clock.elapsed() < answerMs &&
           socket.state() == QLocalSocket::ConnectedState) {
        // Time may run out between the loop's check and this call: with 120000 allowed and 120001
        // elapsed the difference is -1, which Qt takes as no time limit. The floor of 1 prevents
        // that endless wait.
        socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, answerMs - clock.elapsed())));
        answer += socket.readAll();
    }
    // The server disconnects right after answering, so the loop can end with the answer still in
    // the buffer.
    answer += socket.readAll();
    if (answer == kAccepted)
        return SendResult::Taken;
    if (answer == kRefused)
        return SendResult::Refused;
    if (answer == kBusy)
        return SendResult::Busy;
    // An empty, incomplete or unknown answer ends here too.
    return SendResult::NoAnswer;
}

}  // namespace tv
