#include "platform/SingleInstance.h"

#include "platform/FileNames.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/OwnedFile.h"
#include "platform/base/ProgramFolders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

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
    const std::filesystem::path home = UserHome();
    QString base;
    if (cache && *cache == '/')
        base = QString::fromLocal8Bit(cache);
    else if (!home.empty())
        base = QString::fromLocal8Bit(home.c_str()) + QStringLiteral("/.cache");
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

// The longest server name a lock file records (a socket's path is far shorter).
constexpr ssize_t kRecordedNameBytes = 4096;

// Opens (or makes) a lock file: a regular file of this user's, never through a link (a file the
// program owns, OwnedFile.h).
int OpenLockFile(const std::filesystem::path& path)
{
    const int fd = OpenOwnedFile(path, OwnedOpen::Keep, 0600).fd;
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A write lock on the whole file, owned by the open file itself (not by the process): no other
// opening of the file, in this process or another, in this mount namespace or another, takes it
// while it is held, and the system releases it when the file is closed, however the process ends.
struct flock WholeFile()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool TakeLock(int fd)
{
    struct flock lock = WholeFile();
    int r;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

// Whether another holds the lock (as held when it cannot be told).
bool LockHeld(int fd)
{
    struct flock lock = WholeFile();
    return ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

// Opens a lock file on a file system that keeps such locks (some network and user-space file
// systems do not); -1 otherwise.
int OpenLockableFile(const std::filesystem::path& path)
{
    const int fd = OpenLockFile(path);
    struct flock lock = WholeFile();
    if (fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The lock file holds its holder's server name and a line end.
void RecordName(int fd, const QString& name)
{
    const QByteArray line = QFile::encodeName(name) + '\n';
    if (::ftruncate(fd, 0) != 0) return;
    (void)!::pwrite(fd, line.constData(), static_cast<std::size_t>(line.size()), 0);
}

// The server name the holder recorded; empty while it has recorded none (it starts up, or writes).
QString RecordedName(int fd)
{
    char bytes[kRecordedNameBytes];
    ssize_t n;
    do
        n = ::pread(fd, bytes, sizeof bytes, 0);
    while (n < 0 && errno == EINTR);
    if (n < 2 || n == kRecordedNameBytes || bytes[n - 1] != '\n' || bytes[0] != '/') return {};
    const QByteArray name(bytes, n - 1);
    if (name.contains('\n') || name.contains('\0')) return {};
    return QFile::decodeName(name);
}

} // namespace

QString SingleInstanceServerName()
{
    // One name for every way of reaching the root ("…/home", "…/home/", a link or a bind mount):
    // the root is made when absent and named by its device and file number. Two roots that share
    // a path in two mount namespaces never share a name.
    EnsureFolder(DataRoot());
    struct stat st {};
    if (::stat(CanonicalFolder(DataRoot()).c_str(), &st) != 0) return {};
    const QByteArray root = QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
                            QByteArray::number(static_cast<qulonglong>(st.st_ino));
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

std::filesystem::path SingleInstanceLockPath()
{
    return ProgramFolder(Folder::Work) / ("INSTANCE-" + std::to_string(::getuid()) + ".LCK");
}

HandOverFile FileNamedBy(const QString& path)
{
    const std::string name = PathFromQString(path);
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0) return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

QByteArray EncodeHandOver(const QString& path) { return EncodeHandOver(path, FileNamedBy(path)); }

QByteArray EncodeHandOver(const QString& path, const HandOverFile& file)
{
    const std::string name = PathFromQString(path);
    QByteArray out = Mark();
    std::uint8_t length[4];
    StoreLittleEndian(length, static_cast<std::uint32_t>(name.size()));
    out.append(reinterpret_cast<const char*>(length), 4);
    out.append(name.data(), static_cast<qsizetype>(name.size()));
    std::uint8_t numbers[HandOverFileBytes];
    StoreLittleEndian(numbers, file.device);
    StoreLittleEndian(numbers + 8, file.inode);
    out.append(reinterpret_cast<const char*>(numbers), HandOverFileBytes);
    return out;
}

HandOverParse ParseHandOver(const QByteArray& bytes, QString& path, HandOverFile* file)
{
    const qsizetype markBytes = std::min<qsizetype>(bytes.size(), HandOverMarkBytes);
    if (bytes.left(markBytes) != Mark().left(markBytes)) return HandOverParse::Malformed;
    if (bytes.size() < kHeaderBytes) return HandOverParse::Incomplete;
    const std::uint32_t n = LoadLittleEndian<std::uint32_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()) + HandOverMarkBytes);
    if (n > static_cast<std::uint32_t>(HandOverMaxPathBytes)) return HandOverParse::Malformed;
    const qsizetype total = kHeaderBytes + static_cast<qsizetype>(n) + HandOverFileBytes;
    if (bytes.size() < total) return HandOverParse::Incomplete;
    if (bytes.size() > total) return HandOverParse::Malformed;
    const QByteArray name = bytes.mid(kHeaderBytes, n);
    if (name.contains('\0')) return HandOverParse::Malformed;
    path = PathToQString(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    if (file) {
        const auto* numbers = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kHeaderBytes + n;
        *file = {LoadLittleEndian<std::uint64_t>(numbers), LoadLittleEndian<std::uint64_t>(numbers + 8)};
    }
    return HandOverParse::Complete;
}

namespace {

// True when the start at the other end has closed the connection (it stopped waiting).
bool SenderHasGone(const QLocalSocket& socket)
{
    if (socket.state() != QLocalSocket::ConnectedState) return true;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return true;
    // The whole message has been read: what follows can only be the end of the connection.
    char next = 0;
    ssize_t n;
    do
        n = ::recv(static_cast<int>(fd), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n == 0;
}

} // namespace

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

SingleInstance::SingleInstance(const QString& serverName, const std::filesystem::path& lockFile, QObject* parent)
    : QObject(parent), name_(serverName), lockFile_(lockFile)
{
}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_); // the next start may take over
}

SingleInstance::Role SingleInstance::Start()
{
    if (server_) return Role::Primary;
    holder_.clear();
    int fd = OpenLockableFile(lockFile_);
    if (fd < 0 && !name_.isEmpty())
        fd = OpenLockableFile(QFile::encodeName(name_ + QStringLiteral(".lock")).toStdString());
    if (fd < 0) return Role::Alone;
    QDeadlineTimer deadline(kStartingInstanceWaitMs);
    for (;;) {
        if (name_.isEmpty() ? !LockHeld(fd) : TakeLock(fd)) {
            // Without a name of its own this start cannot be found: it runs without the rule.
            if (name_.isEmpty()) {
                ::close(fd);
                return Role::Alone;
            }
            lockFd_ = fd;
            if (!Listen()) return Role::Alone;
            RecordName(fd, server_->fullServerName());
            return Role::Primary;
        }
        // Another instance holds the lock: it answers at the name it recorded once it listens.
        const QString holder = RecordedName(fd);
        if (!holder.isEmpty()) {
            QLocalSocket probe;
            probe.connectToServer(holder);
            if (probe.waitForConnected(1000)) {
                const bool same = PeerIsSameUser(probe);
                probe.abort();
                ::close(fd);
                if (!same) return Role::Alone;
                holder_ = holder;
                return Role::Secondary;
            }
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
    const qsizetype room = kHeaderBytes + HandOverMaxPathBytes + HandOverFileBytes + 1 - buffer.size();
    if (room > 0) buffer.append(socket->read(room));
    QString path;
    HandOverFile file;
    HandOverParse result = ParseHandOver(buffer, path, &file);
    if (result == HandOverParse::Incomplete) {
        socket->setProperty("zrHandOver", buffer);
        return;
    }
    socket->setProperty("zrHandOver", QByteArray());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // A start that gave up waiting for the answer (this program was stopped, or too busy to read)
    // runs the workstation with its drawing itself: its message is dropped unanswered.
    if (SenderHasGone(*socket)) {
        socket->abort();
        return;
    }
    // A path that names another file here than where the later start runs (a container with a
    // folder of its own mounted at the path) is refused: that start opens its drawing itself.
    if (result == HandOverParse::Complete && FileNamedBy(path) != file) result = HandOverParse::Malformed;
    const bool taken = result == HandOverParse::Complete && !ending_;
    socket->write(result != HandOverParse::Complete ? "R" : taken ? "A" : "Q");
    socket->flush();
    socket->disconnectFromServer();
    if (taken) QMetaObject::invokeMethod(this, [this, path] { emit FileHandedOver(path); }, Qt::QueuedConnection);
}

void SingleInstance::StopListening()
{
    if (server_) server_->close();
}

SingleInstance::Answer SingleInstance::HandOver(const QString& serverName, const QString& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        // Nobody at the name any more: the running instance has stopped listening.
        return socket.error() == QLocalSocket::SocketTimeoutError ? Answer::NoAnswer : Answer::Gone;
    // Hand nothing to a process of another user that took the name.
    if (!PeerIsSameUser(socket)) {
        socket.abort();
        return Answer::Refused;
    }
    socket.write(EncodeHandOver(path));
    QDeadlineTimer deadline(timeoutMs);
    const bool written = socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
    // The answer, or one that came just as the time ran out.
    if ((written && socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)))) ||
        socket.bytesAvailable() > 0 ||
        (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(0))) {
        const QByteArray answer = socket.read(1);
        socket.abort();
        return answer == "A" ? Answer::Taken : answer == "Q" ? Answer::Ending : Answer::Refused;
    }
    // The other end closed without an answer (it ended), or did not answer in time: the
    // connection is closed, so that an instance that reads the message later drops it.
    const Answer answer = socket.state() == QLocalSocket::UnconnectedState ||
                                  socket.error() == QLocalSocket::PeerClosedError
                              ? Answer::Gone
                              : Answer::NoAnswer;
    socket.abort();
    return answer;
}
