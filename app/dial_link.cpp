#include "app/dial_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "dialing/dial_request.h"
#include "platform/paths.h"

namespace tv {

namespace {

constexpr int kMaxRequestBytes = 1024;
const QByteArray kAccepted = "OK\n";
const QByteArray kRefused = "NO\n";

// Whether the process at the other end of `socket` runs as this user.
bool SameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}

}  // namespace

QString DialLinkPath(const QString& settingsDir) {
    QString canonical = QFileInfo(settingsDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(settingsDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return paths::runtimeDir() + QStringLiteral("/dial-") + QString::fromLatin1(hash);
}

DialLinkServer::DialLinkServer(const QString& settingsDir, std::function<void(const QString&)> dial)
    : server_(std::make_unique<QLocalServer>()), dial_(std::move(dial)) {
    const QString path = DialLinkPath(settingsDir);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        // A socket file nobody answers at is what an ended copy leaves behind.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (!probe.waitForConnected(500)) {
            QLocalServer::removeServer(path);
            (void)server_->listen(path);
        }
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &DialLinkServer::accept);
}

DialLinkServer::~DialLinkServer() = default;

bool DialLinkServer::listening() const {
    return server_->isListening();
}

void DialLinkServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->disconnectFromServer();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxRequestBytes)
                    socket->disconnectFromServer();
                return;
            }
            const QString request =
                QString::fromUtf8(socket->readLine(kMaxRequestBytes)).chopped(1);
            const std::optional<QString> number = dialing::DialableNumber(request, nullptr);
            socket->write(number ? kAccepted : kRefused);
            socket->flush();
            socket->disconnectFromServer();
            if (number && dial_) {
                // After the caller has its answer: the dialog runs its own loop.
                const QString n = *number;
                QMetaObject::invokeMethod(
                    this, [this, n] { dial_(n); }, Qt::QueuedConnection);
            }
        });
    }
}

int SendToRunningCopy(const QString& settingsDir, const QString& number, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(DialLinkPath(settingsDir));
    if (!socket.waitForConnected(timeoutMs))
        return 1;
    socket.write(number.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return 2;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer == kAccepted ? 0 : 2;
}

}  // namespace tv
