// One running instance: the hand-over message, and a real server with a later start.
#include "platform/FileNames.h"
#include "platform/SingleInstance.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Header(std::uint32_t length)
{
    QByteArray b(HandOverMark, HandOverMarkBytes);
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    return b;
}
} // namespace

TEST(HandOverMessage, RoundTripsAndRejectsWhatIsMalformed)
{
    QString path;
    // A name that is not UTF-8 (Shift-JIS bytes of an older system) travels as its own bytes.
    const std::string sjis = "/d/\x90\x7d\x96\xca sjis.DG4";
    for (const QString& p : {QString(), QStringLiteral("/d/図面 1.DG4"), PathToQString(sjis)}) {
        ASSERT_EQ(ParseHandOver(EncodeHandOver(p), path), HandOverParse::Complete);
        EXPECT_EQ(path, p);
    }
    EXPECT_EQ(EncodeHandOver(PathToQString(sjis)).mid(HandOverMarkBytes + 4, static_cast<qsizetype>(sjis.size())).toStdString(), sjis);
    const QByteArray noFile(HandOverFileBytes, '\0');
    ASSERT_EQ(ParseHandOver(Header(2) + QByteArray("\xff\xfe", 2) + noFile, path), HandOverParse::Complete);
    EXPECT_EQ(PathFromQString(path), "\xff\xfe");
    const QByteArray whole = EncodeHandOver(QStringLiteral("/d/A.DG4"));
    EXPECT_EQ(ParseHandOver(whole.left(3), path), HandOverParse::Incomplete);
    EXPECT_EQ(ParseHandOver(whole.left(whole.size() - 1), path), HandOverParse::Incomplete);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case bad[] = {
        {"wrong mark", QByteArray("XRCAD\x02", 6) + whole.mid(6)},
        {"a message of another form", QByteArray("ZRCAD\x01", 6) + whole.mid(6)},
        {"bytes after the path", whole + "x"},
        {"too long", Header(HandOverMaxPathBytes + 1)},
        {"a NUL in the path", Header(3) + QByteArray("a\0b", 3) + noFile},
    };
    for (const Case& c : bad) EXPECT_EQ(ParseHandOver(c.bytes, path), HandOverParse::Malformed) << c.what;
    EXPECT_EQ(ParseHandOver(Header(HandOverMaxPathBytes) + QByteArray(HandOverMaxPathBytes, 'a') + noFile, path),
              HandOverParse::Complete);
    // The file the path names travels with it.
    HandOverFile file;
    ASSERT_EQ(ParseHandOver(EncodeHandOver(QStringLiteral("/d/A.DG4"), {0x0102030405060708ull, 42}), path, &file),
              HandOverParse::Complete);
    EXPECT_EQ(file, (HandOverFile{0x0102030405060708ull, 42}));
}

struct SingleInstanceTest : ::testing::Test {
    QCoreApplication& app = App();
    TestHome home;
    QString name;
    SingleInstanceTest()
    {
        setenv("XDG_RUNTIME_DIR", home.Root().c_str(), 1);
        name = SingleInstanceServerName();
    }
    ~SingleInstanceTest() override { unsetenv("XDG_RUNTIME_DIR"); }
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningInstance)
{
    EXPECT_TRUE(name.startsWith(QString::fromStdString(home.Root().string())));
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::FileHandedOver, [&](const QString& p) { handed << p; });

    SingleInstance second(name);
    EXPECT_EQ(second.Start(), SingleInstance::Role::Secondary);

    // The sender blocks for the answer, so the running side answers from a helper socket here.
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(EncodeHandOver(QStringLiteral("/d/PART 1.DG4")));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    while (client.bytesAvailable() == 0 && client.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(client.readAll(), QByteArray("A"));
    for (int i = 0; i < 20 && handed.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(handed, QStringList{QStringLiteral("/d/PART 1.DG4")});
}

TEST_F(SingleInstanceTest, AMalformedMessageIsRefusedAndNotHandedOn)
{
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    int handed = 0;
    QObject::connect(&first, &SingleInstance::FileHandedOver, [&] { ++handed; });
    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(Header(HandOverMaxPathBytes + 1) + QByteArray(64, 'a'));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    while (client.bytesAvailable() == 0 && client.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(client.readAll(), QByteArray("R"));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, 0);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedInstanceIsTakenOver)
{
    {
        SingleInstance gone(name);
        ASSERT_EQ(gone.Start(), SingleInstance::Role::Primary);
    }
    // Make the name exist without anyone listening, as after a crash.
    QLocalServer stale;
    ASSERT_TRUE(stale.listen(name));
    const QString file = stale.fullServerName();
    stale.close(); // removes the file; put a plain one back in its place
    FILE* f = std::fopen(file.toLocal8Bit().constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    SingleInstance next(name);
    EXPECT_EQ(next.Start(), SingleInstance::Role::Primary);
}

TEST_F(SingleInstanceTest, EverySpellingOfOneDataRootGivesOneName)
{
    const std::filesystem::path root = home.Root() / "data";
    std::filesystem::create_directories(root);
    std::filesystem::create_symlink(root, home.Root() / "link");
    QStringList names;
    for (const std::string& spelling : {root.string(), root.string() + "/", root.string() + "/./",
                                        (home.Root() / "link").string(), (home.Root() / "link/").string()}) {
        setenv("ZRCAD_HOME", spelling.c_str(), 1);
        names << SingleInstanceServerName();
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 1) << names.join(QStringLiteral(" ")).toStdString();
    // A root that is not there yet is made, so that it has its one name from the first start on.
    setenv("ZRCAD_HOME", (home.Root() / "new" / "root").c_str(), 1);
    const QString fresh = SingleInstanceServerName();
    EXPECT_TRUE(std::filesystem::is_directory(home.Root() / "new" / "root"));
    setenv("ZRCAD_HOME", (home.Root() / "new" / "root" / "").c_str(), 1);
    EXPECT_EQ(SingleInstanceServerName(), fresh);
}

TEST_F(SingleInstanceTest, TheHolderOfTheLockIsTheRunningInstanceBeforeItListens)
{
    // Another process holds the lock in the data root and has not listened yet: a start waits for
    // it rather than taking the name, and gives up running alone when it never listens.
    const std::filesystem::path lock = SingleInstanceLockPath();
    EXPECT_EQ(lock.parent_path(), home.Root() / "WORK");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ::fcntl(fd, F_OFD_SETLKW, &whole);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // A socket file an ended instance left: the waiting start must not remove it and listen.
    QLocalServer stale;
    ASSERT_TRUE(stale.listen(name));
    stale.close();
    std::FILE* f = std::fopen(name.toLocal8Bit().constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    SingleInstance waiting(name);
    EXPECT_EQ(waiting.Start(), SingleInstance::Role::Alone);
    EXPECT_TRUE(std::filesystem::is_regular_file(name.toStdString())) << "the stale socket was taken";
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The holder ended: the lock is free and the next start takes over.
    SingleInstance next(name);
    EXPECT_EQ(next.Start(), SingleInstance::Role::Primary);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SingleInstanceTest, StartsWithAnotherRuntimeFolderOrNoneFindTheRunningInstance)
{
    // The lock lies in the data root, so a start whose own socket would lie elsewhere finds the
    // running instance by the name recorded there.
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    const std::filesystem::path runtime = home.Root() / "runtime2", cache = home.Root() / "cache";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const QString other = SingleInstanceServerName();
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const QString none = SingleInstanceServerName();
    unsetenv("XDG_CACHE_HOME");
    for (const QString& own : {other, none}) {
        EXPECT_NE(own, name);
        SingleInstance later(own);
        EXPECT_EQ(later.Start(), SingleInstance::Role::Secondary) << own.toStdString();
        EXPECT_EQ(later.Holder(), name);
    }
    // A start that cannot have a socket of its own still reaches it.
    SingleInstance nameless{QString()};
    EXPECT_EQ(nameless.Start(), SingleInstance::Role::Secondary);
}

// A later start in a container of its own (a mount namespace that mounts another folder at the
// drawing's folder) hands its path over only when the path names the very file the running
// instance finds there; otherwise it is refused and opens its drawing itself (root only).
TEST_F(SingleInstanceTest, APathNamingAnotherFileInAContainerIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
    namespace fs = std::filesystem;
    const fs::path drawings = home.Root() / "drawings", theirs = home.Root() / "theirs";
    fs::create_directories(drawings);
    fs::create_directories(theirs);
    const auto write = [](const fs::path& path, std::size_t bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        for (std::size_t i = 0; i < bytes; ++i) std::fputc('x', f);
        std::fclose(f);
    };
    write(drawings / "PART.DG4", 1202);
    write(theirs / "PART.DG4", 1494);
    write(theirs / "ONLY.DG4", 10);
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::FileHandedOver, [&](const QString& p) { handed << p; });
    const std::string socketPath = QFile::encodeName(name).toStdString();
    // The answer a later start gets for path, run with the folder theirs mounted at drawings or not.
    const auto answer = [&](const fs::path& path, bool container) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (container && (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                              ::mount(theirs.c_str(), drawings.c_str(), nullptr, MS_BIND, nullptr) != 0))
                ::_exit(2);
            const QByteArray message = EncodeHandOver(PathToQString(path.native()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            struct sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
            char reply = 0;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::write(fd, message.constData(), static_cast<std::size_t>(message.size())) != message.size() ||
                ::read(fd, &reply, 1) != 1)
                ::_exit(3);
            ::_exit(reply == 'A' ? 0 : reply == 'R' ? 1 : 4);
        }
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int mountable = answer(drawings / "PART.DG4", true);
    if (mountable == 2) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(mountable, 1) << "the container's PART.DG4 is another file";
    EXPECT_EQ(answer(drawings / "ONLY.DG4", true), 1) << "a file the running instance does not see";
    EXPECT_EQ(answer(drawings / "PART.DG4", false), 0) << "the very same file";
    for (int i = 0; i < 20 && handed.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(handed, QStringList{PathToQString((drawings / "PART.DG4").native())});
}

TEST_F(SingleInstanceTest, AnInstanceThatIsEndingTakesNothingAndSaysSo)
{
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::FileHandedOver, [&](const QString& p) { handed << p; });
    const auto answer = [&](const QString& path) {
        QLocalSocket client;
        client.connectToServer(name);
        if (!client.waitForConnected(2000)) return QByteArray("none");
        client.write(EncodeHandOver(path));
        client.waitForBytesWritten(2000);
        while (client.bytesAvailable() == 0 && client.state() == QLocalSocket::ConnectedState)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return client.readAll();
    };
    first.Ending(true);
    EXPECT_EQ(answer(QStringLiteral("/d/A.DG4")), QByteArray("Q"));
    first.Ending(false); // the end called off
    EXPECT_EQ(answer(QStringLiteral("/d/B.DG4")), QByteArray("A"));
    for (int i = 0; i < 20 && handed.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, QStringList{QStringLiteral("/d/B.DG4")}) << "what was refused is not handed on";
    // Ended for good: nobody answers at the name, and a later start waits for the lock.
    first.StopListening();
    EXPECT_EQ(SingleInstance::HandOver(name, QStringLiteral("/d/C.DG4"), 500), SingleInstance::Answer::Gone);
}

// A running instance that does not answer in time (here: its event loop does not turn while the
// later start waits, as when it is stopped) gets nothing: the later start closes the connection,
// and the instance, once it reads the message, drops it unanswered; the next start is answered.
TEST_F(SingleInstanceTest, AMessageWhoseSenderStoppedWaitingIsDropped)
{
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    QStringList handed;
    QObject::connect(&first, &SingleInstance::FileHandedOver, [&](const QString& p) { handed << p; });
    EXPECT_EQ(SingleInstance::HandOver(name, QStringLiteral("/d/A.DG4"), 300), SingleInstance::Answer::NoAnswer);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(handed.isEmpty()) << "the drawing the later start runs with itself is not opened here too";

    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(EncodeHandOver(QStringLiteral("/d/B.DG4")));
    ASSERT_TRUE(client.waitForBytesWritten(2000));
    while (client.bytesAvailable() == 0 && client.state() == QLocalSocket::ConnectedState)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(client.readAll(), QByteArray("A"));
    for (int i = 0; i < 20 && handed.isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(handed, QStringList{QStringLiteral("/d/B.DG4")});
}

// Without a runtime folder the socket lies in the temporary folder's "zrcad-<uid>", a folder of
// this user's that nobody else may enter; a name another user or a link has taken is never used.
struct PrivateSocketFolderTest : ::testing::Test {
    QCoreApplication& app = App();
    TestHome home;
    std::filesystem::path folder = home.Root() / ".cache" / "zrcad";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    PrivateSocketFolderTest()
    {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", home.Root().c_str(), 1);
    }
    ~PrivateSocketFolderTest() override { setenv("HOME", savedHome.c_str(), 1); }
    mode_t Mode() const
    {
        struct stat st {};
        ::lstat(folder.c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(PrivateSocketFolderTest, IsMadeForTheUserAloneAndServesOneInstance)
{
    const QString name = SingleInstanceServerName();
    EXPECT_EQ(std::filesystem::path(name.toStdString()).parent_path(), folder);
    EXPECT_EQ(Mode(), 0700u);
    SingleInstance first(name);
    ASSERT_EQ(first.Start(), SingleInstance::Role::Primary);
    EXPECT_EQ(SingleInstance(SingleInstanceServerName()).Start(), SingleInstance::Role::Secondary);
}

TEST_F(PrivateSocketFolderTest, AFolderOpenToOthersIsClosedAndANameTakenByOthersIsNotUsed)
{
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0777);
    EXPECT_FALSE(SingleInstanceServerName().isEmpty());
    EXPECT_EQ(Mode(), 0700u);

    std::filesystem::remove(folder);
    std::filesystem::create_directory(home.Root() / "elsewhere");
    std::filesystem::create_directory_symlink(home.Root() / "elsewhere", folder);
    EXPECT_TRUE(SingleInstanceServerName().isEmpty());
    EXPECT_EQ(SingleInstance(SingleInstanceServerName()).Start(), SingleInstance::Role::Alone);

    if (::getuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(SingleInstanceServerName().isEmpty());
}
