#include "platform/SingleInstance.h"

#include "platform/FileNames.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/ProgramFolders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kHeaderBytes = HandOverMarkBytes + 4;
constexpr int kReceiveTimeoutMs = 5000; // a connection that does not finish its message is dropped
// How long a start waits for an instance that holds the lock to listen (it is starting up).
constexpr int kStartingInstanceWaitMs = 10000;

QByteArray Mark() { return QByteArray(HandOverMark, HandOverMarkBytes); }

// Without a runtime folder the socket lies in "zrcad" in the user's cache folder ($XDG_CACHE_HOME,
// else ~/.cache), a place no other user can name first: made by this user with no access for anyone
// else, and used only when it is a folder of this user's (not a link, nor a folder someone else
// made). Empty when it cannot be used.
QString PrivateSocketFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    QString base;
    if (cache && *cache == '/')
        base = QString::fromLocal8Bit(cache);
    else if (home && *home == '/')
        base = QString::fromLocal8Bit(home) + QStringLiteral("/.cache");
    else
        return {};
    if (!QDir().mkpath(base)) return {};
    const QByteArray path = (base + QStringLiteral("/zrcad")).toLocal8Bit();
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) return {};
    return QString::fromLocal8Bit(path);
}

} // namespace

QString SingleInstanceServerName()
{
    // One name for every spelling of the root ("…/home", "…/home/", a link to it): the root is
    // made when absent and named by its canonical path.
    EnsureFolder(DataRoot());
    const QByteArray root = QByteArray::fromStdString(CanonicalFolder(DataRoot()).native());
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(12));
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const QFileInfo dir(QString::fromLocal8Bit(runtime));
        if (dir.isDir() && dir.isWritable() && dir.ownerId() == ::getuid())
            return dir.absoluteFilePath() + QStringLiteral("/zrcad-") + hash + QStringLiteral(".sock");
    }
    const QString folder = PrivateSocketFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/zrcad-") + hash + QStringLiteral(".sock");
}

QByteArray EncodeHandOver(const QString& path)
{
    const std::string name = PathFromQString(path);
    QByteArray out = Mark();
    std::uint8_t length[4];
    StoreLittleEndian(length, static_cast<std::uint32_t>(name.size()));
    out.append(reinterpret_cast<const char*>(length), 4);
    out.append(name.data(), static_cast<qsizetype>(name.size()));
    return out;
}

HandOverParse ParseHandOver(const QByteArray& bytes, QString& path)
{
    const qsizetype markBytes = std::min<qsizetype>(bytes.size(), HandOverMarkBytes);
    if (bytes.left(markBytes) != Mark().left(markBytes)) return HandOverParse::Malformed;
    if (bytes.size() < kHeaderBytes) return HandOverParse::Incomplete;
    const std::uint32_t n = LoadLittleEndian<std::uint32_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()) + HandOverMarkBytes);
    if (n > static_cast<std::uint32_t>(HandOverMaxPathBytes)) return HandOverParse::Malformed;
    const qsizetype total = kHeaderBytes + static_cast<qsizetype>(n);
    if (bytes.size() < total) return HandOverParse::Incomplete;
    if (bytes.size() > total) return HandOverParse::Malformed;
    const QByteArray name = bytes.mid(kHeaderBytes);
    if (name.contains('\0')) return HandOverParse::Malformed;
    path = PathToQString(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    return HandOverParse::Complete;
}

bool PeerIsSameUser(const QLocalSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

SingleInstance::SingleInstance(const QString& serverName, QObject* parent) : QObject(parent), name_(serverName) {}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_); // the next start may take over
}

SingleInstance::Role SingleInstance::Start()
{
    if (server_) return Role::Primary;
    if (name_.isEmpty()) return Role::Alone;
    const QByteArray lockPath = (name_ + QStringLiteral(".lock")).toLocal8Bit();
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Role::Alone;
    QDeadlineTimer deadline(kStartingInstanceWaitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return Listen() ? Role::Primary : Role::Alone;
        }
        // Another instance holds the lock: it answers once it listens.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000)) {
            const bool same = PeerIsSameUser(probe);
            probe.abort();
            ::close(fd);
            return same ? Role::Secondary : Role::Alone;
        }
        if (deadline.hasExpired()) {
            // It holds the lock and never listens: this program runs without the rule.
            ::close(fd);
            return Role::Alone;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::Listen()
{
    auto* server = new QLocalServer(this);
    // No socket options: with them the socket is made elsewhere and renamed over the name. The
    // runtime folder is the user's own; in the temporary folder the file's mode keeps other users
    // from connecting, and both sides check the user at the other end.
    server->setSocketOptions(QLocalServer::NoOptions);
    // Only the holder of the lock comes here: a socket at the name is one an ended instance left.
    QLocalServer::removeServer(name_);
    if (!server->listen(name_)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        timer->start(kReceiveTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
        if (socket->bytesAvailable() > 0) Receive(socket);
    }
}

void SingleInstance::Receive(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("zrHandOver").toByteArray();
    // Never read more than one whole message could hold (plus one byte to see an excess).
    const qsizetype room = kHeaderBytes + HandOverMaxPathBytes + 1 - buffer.size();
    if (room > 0) buffer.append(socket->read(room));
    QString path;
    const HandOverParse result = ParseHandOver(buffer, path);
    if (result == HandOverParse::Incomplete) {
        socket->setProperty("zrHandOver", buffer);
        return;
    }
    socket->setProperty("zrHandOver", QByteArray());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(result == HandOverParse::Complete ? "A" : "R");
    socket->flush();
    socket->disconnectFromServer();
    if (result == HandOverParse::Complete)
        QMetaObject::invokeMethod(this, [this, path] { emit FileHandedOver(path); }, Qt::QueuedConnection);
}

bool SingleInstance::HandOver(const QString& serverName, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Hand nothing to a process of another user that took the name.
    if (!PeerIsSameUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(EncodeHandOver(path));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    if (!socket.waitForReadyRead(timeoutMs)) return false;
    const QByteArray answer = socket.read(1);
    socket.abort();
    return answer == "A";
}
