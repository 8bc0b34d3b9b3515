#pragma once
// One running workstation per user and data root. The first start takes a lock on the file
// "INSTANCE-<user>.LCK" in the data root's WORK folder: one file however the root is reached (a
// trailing slash, a symbolic link, a bind mount, from another runtime folder), held for as long as
// the program runs and released by the system when it ends, however it ends. It then listens on a
// local socket and writes the socket's name into the locked file; a later start that finds the
// lock held reads that name, connects, hands over the drawing named on its command line and ends.
// The socket lies in the user's runtime folder ($XDG_RUNTIME_DIR) when there is one, else in a
// folder of the user's own in the user's cache folder that nobody else may enter, and both sides
// check that the process at the other end belongs to the same user. Where the WORK folder cannot
// hold the lock file, the lock is taken on a file beside the socket instead.
//
// A hand-over message: the 6-byte mark "ZRCAD\x02", a 32-bit little-endian length and that many
// bytes of path, as the file system names it (UTF-8 or not; 0 bytes: only bring the running
// instance to the front), then what that path names where the later start runs: the file's device
// and file number, 64 bits each, little-endian (both 0 when it names no file). The running instance
// takes the path only when it names the very same file there (or no file on either side): a later
// start in a container that mounts a folder of its own at the path, or sees a file the running
// instance does not, is refused and runs the workstation with its drawing itself. Paths longer
// than HandOverMaxPathBytes, paths that contain a NUL, a wrong mark and bytes after the file's
// numbers make the message malformed; it is then answered with a
// refusal and dropped. The receiver answers one byte: 'A' taken, 'R' refused, 'Q' not taken
// because the running instance is ending (its main window is closing): the later start then waits
// and runs the workstation itself once the running one has ended. A later start that gets no answer
// in time (the running instance is stopped, or too busy to read) closes the connection and runs the
// workstation with its drawing itself; the running instance drops, unanswered, a message whose
// sender has closed the connection by the time it reads it, so the drawing opens once only.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>

class QLocalServer;
class QLocalSocket;

inline constexpr int HandOverMaxPathBytes = 4096;
inline constexpr char HandOverMark[] = "ZRCAD\x02"; // 6 bytes without the terminating NUL
inline constexpr int HandOverFileBytes = 16;       // the device and file number after the path
inline constexpr int HandOverMarkBytes = 6;

// The server name: the runtime folder's "zrcad-<hash>.sock" or, without a runtime folder,
// "zrcad-<hash>.sock" in the cache folder's "zrcad" (created with mode 0700; used only
// when it is a folder of this user's, set back to 0700 when it is open to others); <hash>
// identifies the data root by its device and file number, alike for every way of reaching it (the
// root is created when absent). Empty when that folder cannot be used.
QString SingleInstanceServerName();
// The instance lock file of this user in the data root's WORK folder (the folder is created).
std::filesystem::path SingleInstanceLockPath();

// What a path names: a file's device and file number; both 0 for no file.
struct HandOverFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const HandOverFile&) const = default;
};
// What path (platform/FileNames.h form) names here, following links as an open does.
HandOverFile FileNamedBy(const QString& path);

// The bytes of a hand-over message for path (in the form of platform/FileNames.h), naming the
// file path names here (FileNamedBy) unless given.
QByteArray EncodeHandOver(const QString& path);
QByteArray EncodeHandOver(const QString& path, const HandOverFile& file);

enum class HandOverParse { Incomplete, Complete, Malformed };
// Parses the bytes received so far; path (and file, when given) are set on Complete.
HandOverParse ParseHandOver(const QByteArray& bytes, QString& path, HandOverFile* file = nullptr);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,   // this process listens: it is the running instance
        Secondary, // another instance of this user runs and answers
        Alone,     // no socket could be made; the program runs without the single-instance rule
    };

    explicit SingleInstance(const QString& serverName = SingleInstanceServerName(),
                            const std::filesystem::path& lockFile = SingleInstanceLockPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Tries to become the running instance: the holder of the lock on lockFile (or, where that file
    // cannot be made, on "<server name>.lock"). Only the holder removes a socket an ended instance
    // left at the server name, listens there and records the name in the lock file; a start that
    // finds the lock held connects to the name recorded there (Holder) and waits for the holder to
    // answer (at most 10 s, while it starts up or ends). Without a server name this start never
    // becomes the running instance: Secondary when another answers, else Alone; Alone too when no
    // lock file can be made.
    Role Start();

    enum class Answer {
        Taken,    // the running instance took the path
        Refused,  // it refused the message
        Ending,   // it is ending and took nothing: try again, and take over once it has ended
        Gone,     // the connection ended without an answer (it stopped listening): try again
        NoAnswer, // no connection, or no answer within the time
    };
    // A later start: hands path (platform/FileNames.h form, may be empty) to the running instance
    // listening at serverName and waits at most timeoutMs for its answer; without one the
    // connection is closed (the message is then dropped if the instance reads it later).
    static Answer HandOver(const QString& serverName, const QString& path, int timeoutMs = 2000);

    // This process's own server name.
    const QString& ServerName() const { return name_; }
    // After Start gave Secondary: the server name of the running instance.
    const QString& Holder() const { return holder_; }

    // From Ending(true) on, a complete message is answered 'Q' and not handed on, until Ending(false).
    void Ending(bool ending) { ending_ = ending; }
    // Stops listening for good (the program ends; the lock is kept until this object goes): a
    // later start then finds nobody at the name and waits for the lock.
    void StopListening();

signals:
    // A later start handed over a path (empty: only come to the front). Emitted after the
    // answer has been sent, from the event loop.
    void FileHandedOver(const QString& path);

private:
    bool Listen();
    void Accept();
    void Receive(QLocalSocket* socket);

    QString name_;
    std::filesystem::path lockFile_;
    QString holder_;
    QLocalServer* server_ = nullptr;
    int lockFd_ = -1; // the lock, held while this process is the running instance
    bool ending_ = false;
};

// True when the process at the other end of the connected local socket runs as this user.
bool PeerIsSameUser(const QLocalSocket& socket);
