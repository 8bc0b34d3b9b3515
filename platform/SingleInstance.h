#pragma once
// One running workstation per user and data root. The first start takes a lock beside the socket
// (the system releases it when the process ends, however it ends) and listens on a local socket
// named after the program, the user and the data root's canonical path (every spelling of one root
// gives one name); a later start finds the lock held, connects, hands over the drawing named on its
// command line and ends. The socket lies in the user's runtime folder
// ($XDG_RUNTIME_DIR) when there is one, else in a folder of the user's own in the user's cache
// folder that nobody else may enter, and both sides check that the process at the other end belongs to
// the same user.
//
// A hand-over message: the 6-byte mark "ZRCAD\x01", a 32-bit little-endian length and that many
// bytes of path, as the file system names it (UTF-8 or not; 0 bytes: only bring the running
// instance to the front). Paths longer than HandOverMaxPathBytes, paths that contain a NUL, a
// wrong mark and bytes after the path make the message malformed; it is then answered with a refusal and dropped. The
// receiver answers one byte: 'A' taken, 'R' refused.
#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

inline constexpr int HandOverMaxPathBytes = 4096;
inline constexpr char HandOverMark[] = "ZRCAD\x01"; // 6 bytes without the terminating NUL
inline constexpr int HandOverMarkBytes = 6;

// The server name: the runtime folder's "zrcad-<hash>.sock" or, without a runtime folder,
// "zrcad-<hash>.sock" in the cache folder's "zrcad" (created with mode 0700; used only
// when it is a folder of this user's, set back to 0700 when it is open to others); <hash>
// identifies the data root by its canonical path (the root is created when absent). Empty when
// that folder cannot be used: the program then runs alone.
QString SingleInstanceServerName();

// The bytes of a hand-over message for path (in the form of platform/FileNames.h).
QByteArray EncodeHandOver(const QString& path);

enum class HandOverParse { Incomplete, Complete, Malformed };
// Parses the bytes received so far; path is set on Complete.
HandOverParse ParseHandOver(const QByteArray& bytes, QString& path);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process listens: it is the running instance
        Secondary, // another instance of this user runs and answers
        Alone,     // no socket could be made; the program runs without the single-instance rule
    };

    explicit SingleInstance(const QString& serverName = SingleInstanceServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to become the running instance: the holder of the lock "<server name>.lock". Only the
    // holder removes a socket an ended instance left at the name, and listens; a start that finds
    // the lock held waits for the holder to answer (at most 10 s, while it starts up). Without a
    // server name, or when the lock file cannot be made: Alone.
    Role Start();

    // A later start: hands path (platform/FileNames.h form, may be empty) to the running instance and waits at most
    // timeoutMs for its answer. True when the running instance took it.
    static bool HandOver(const QString& serverName, const QString& path, int timeoutMs = 2000);

    const QString& ServerName() const { return name_; }

signals:
    // A later start handed over a path (empty: only come to the front). Emitted after the
    // answer has been sent, from the event loop.
    void FileHandedOver(const QString& path);

private:
    bool Listen();
    void Accept();
    void Receive(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
    int lockFd_ = -1; // the lock, held while this process is the running instance
};

// True when the process at the other end of the connected local socket runs as this user.
bool PeerIsSameUser(const QLocalSocket& socket);
