// The single-instance socket: only its own user can reach it, and a launch
// hands its files to no one else.
#include "EventLoopWait.h"
#include "ScopedEnvironment.h"
#include "SingleInstance.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

struct FolderState {
    bool exists = false;
    uid_t owner = 0;
    mode_t mode = 0;
    bool isLink = false;
};

// Makes the folder (when missing) with exactly that mode.
void makeFolder(const QString& path, mode_t mode)
{
    QDir().mkpath(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

FolderState stateOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, status.st_uid, mode_t(status.st_mode & 07777), S_ISLNK(status.st_mode)};
}

// A process of another user listening on a socket at `path` (bound while
// still root, then turned into `nobody`), which counts the bytes a caller
// sends it. Needs root.
class ForeignListener {
public:
    explicit ForeignListener(const QString& path)
    {
        const QByteArray socketPath = QFile::encodeName(path);
        if (::pipe(m_pipe) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
            listenAndCount(socketPath);
        ::close(m_pipe[1]);
        char ready = 0;
        m_ready = ::read(m_pipe[0], &ready, 1) == 1 && ready == 'r';
    }
    ~ForeignListener()
    {
        ::close(m_pipe[0]);
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }

    bool ready() const { return m_ready; }

    // The bytes it was sent; -1 when nothing called.
    qint64 received()
    {
        qint64 count = -1;
        if (::read(m_pipe[0], &count, sizeof count) != sizeof count)
            return -1;
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        return count;
    }

private:
    [[noreturn]] void listenAndCount(const QByteArray& socketPath)
    {
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::chmod(socketPath.constData(), 0777) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0
            || ::listen(server, 4) != 0)
            ::_exit(1);
        (void)::write(m_pipe[1], "r", 1);
        qint64 count = -1;
        pollfd waiting {server, POLLIN, 0};
        if (::poll(&waiting, 1, 1000) == 1) {
            const int caller = ::accept(server, nullptr, nullptr);
            count = 0;
            char buffer[4096];
            for (ssize_t got; (got = ::read(caller, buffer, sizeof buffer)) > 0;)
                count += got;
        }
        (void)::write(m_pipe[1], &count, sizeof count);
        ::_exit(0);
    }

    int m_pipe[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_ready = false;
};

// A running copy in another process of this user, with no event loop of
// its own: it answers the first message on a socket at `path` with "taken".
class AnsweringCopy {
public:
    explicit AnsweringCopy(const QString& path)
    {
        const QByteArray socketPath = QFile::encodeName(path);
        if (::pipe(m_pipe) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
            answer(socketPath);
        ::close(m_pipe[1]);
        char ready = 0;
        m_ready = ::read(m_pipe[0], &ready, 1) == 1 && ready == 'r';
    }
    ~AnsweringCopy()
    {
        ::close(m_pipe[0]);
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }

    bool ready() const { return m_ready; }

private:
    [[noreturn]] void answer(const QByteArray& socketPath)
    {
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(server, 4) != 0)
            ::_exit(1);
        (void)::write(m_pipe[1], "r", 1);
        const int caller = ::accept(server, nullptr, nullptr);
        char c = 0;
        while (::read(caller, &c, 1) == 1 && c != '\n') {
        }
        (void)::write(caller, "taken\n", 6);
        char rest[64];
        while (::read(caller, rest, sizeof rest) > 0) {
        }
        ::_exit(0);
    }

    int m_pipe[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_ready = false;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(temporary.path()).filePath(relative); }
    QString ownFolderInTemporary() const { return path(QStringLiteral("tmp/tarnwicket-%1").arg(::geteuid())); }

    QTemporaryDir temporary;
    UserDefaults defaults{QDir(temporary.path()).filePath("config/user-defaults.json")};
    bool installed = [this] {
        UserDefaults::setStandard(&defaults);
        QDir().mkpath(path("tmp"));
        return true;
    }();
    ScopedEnvironment temporaryFolder{"TMPDIR", path("tmp")};

    ~SingleInstanceTest() override { UserDefaults::setStandard(nullptr); }
};

TEST_F(SingleInstanceTest, TheSocketLivesInAFolderOnlyItsUserCanReach)
{
    makeFolder(path("run"), 0700);
    makeFolder(path("shared run"), 0755);
    const struct {
        const char* name;
        QString runtime;  // empty: unset
        QString folder;   // where the socket is
    } cases[] = {
        {"the runtime folder", path("run"), path("run")},
        {"no runtime folder", {}, ownFolderInTemporary()},
        {"a runtime folder others may enter", path("shared run"), ownFolderInTemporary()},
    };
    for (const auto& [name, runtime, folder] : cases) {
        const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime);
        const QString socket = SingleInstance::defaultName();
        EXPECT_EQ(QFileInfo(socket).absolutePath(), folder) << name;
        const FolderState state = stateOf(folder);
        EXPECT_EQ(state.owner, ::geteuid()) << name;
        EXPECT_EQ(state.mode, 0700u) << name;
        EXPECT_TRUE(SingleInstance(socket).listen()) << name;
    }

    // A folder of this user's own that others could enter is closed to them.
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QString());
    makeFolder(ownFolderInTemporary(), 0777);
    EXPECT_EQ(SingleInstance::privateFolder(), ownFolderInTemporary());
    EXPECT_EQ(stateOf(ownFolderInTemporary()).mode, 0700u);

    // A link standing there is never followed: no socket at all.
    ASSERT_TRUE(QDir(ownFolderInTemporary()).removeRecursively());
    makeFolder(path("elsewhere"), 0777);
    ASSERT_TRUE(QFile::link(path("elsewhere"), ownFolderInTemporary()));
    EXPECT_EQ(SingleInstance::privateFolder(), std::nullopt);
    EXPECT_EQ(SingleInstance::defaultName(), QString());
    EXPECT_EQ(stateOf(path("elsewhere")).mode, 0777u);
    EXPECT_FALSE(SingleInstance(QString()).sendToRunningCopy({path("a.md")}));
}

TEST_F(SingleInstanceTest, AFolderOfAnotherUserIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder of another user";
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QString());
    QDir().mkpath(ownFolderInTemporary());
    ASSERT_EQ(::chown(QFile::encodeName(ownFolderInTemporary()).constData(), nobody, nobody), 0);
    EXPECT_EQ(SingleInstance::privateFolder(), std::nullopt);
    EXPECT_EQ(stateOf(ownFolderInTemporary()).owner, nobody);
}

TEST_F(SingleInstanceTest, AListenerOfAnotherUserGetsNoPathAndTheLaunchStartsItsOwnCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a listener of another user";
    makeFolder(path("run"), 0700);
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", path("run"));
    const QString file = path("notes.md");
    TestFiles::write(file, "# Notes\n");

    // On the name an earlier version used, in the shared temporary folder.
    const QByteArray store = QCryptographicHash::hash(QFile::encodeName(UserDefaults::standard().filePath()),
                                                      QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(12);
    {
        ForeignListener squatter(path(QStringLiteral("tmp/tarnwicket-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(store))));
        ASSERT_TRUE(squatter.ready());
        EXPECT_FALSE(SingleInstance().sendToRunningCopy({file}));
        EXPECT_EQ(squatter.received(), -1) << "it was never called";
    }
    // On the very name this launch tries.
    const QString name = SingleInstance::defaultName();
    {
        ForeignListener squatter(name);
        ASSERT_TRUE(squatter.ready());
        EXPECT_FALSE(SingleInstance(name).sendToRunningCopy({file}));
        EXPECT_EQ(squatter.received(), 0) << "it was called, and handed nothing";
    }
    // The launch then becomes the running copy, which its own user's later launches reach.
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy opened(&running, &SingleInstance::filesOpened);
    EXPECT_TRUE(SingleInstance(name).sendToRunningCopy({file}));
    ASSERT_TRUE(EventLoopWait::until([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened.first().first().toStringList().join('\n').toStdString(), file.toStdString());
}

// A receiver that waits in a loop of its own, as opening a file may wait for
// the editor page: meanwhile the launch that handed the file over hangs up
// and another launch hands one over. The launch's connection ends under no
// handler of its own, and the second hand-over waits for the first to return.
TEST_F(SingleInstanceTest, AHandOverOpensAfterItsAnswerAndOneAtATime)
{
    const QString name = path("hand-over");
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    auto message = [](const QString& file) {
        return QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact) + '\n';
    };
    QLocalSocket first;
    QLocalSocket second;
    QByteArray firstAnswer;
    auto readFirstAnswer = [&] {
        if (firstAnswer.isEmpty() && first.canReadLine())
            firstAnswer = first.readLine();
        return !firstAnswer.isEmpty();
    };
    QStringList opened;
    int receiving = 0;
    int deepest = 0;
    bool ended = false;
    QObject::connect(&running, &SingleInstance::filesOpened, &running, [&](const QStringList& paths) {
        deepest = std::max(deepest, ++receiving);
        opened += paths;
        if (opened.size() == 1) {
            QList<QPointer<QLocalSocket>> connections;
            for (QLocalSocket* connection : running.findChildren<QLocalSocket*>())
                connections.append(connection);
            EXPECT_TRUE(EventLoopWait::until(readFirstAnswer, 5000));
            first.disconnectFromServer();
            second.connectToServer(name);
            second.write(message(QStringLiteral("/home/writer/second.md")));
            EXPECT_TRUE(EventLoopWait::until([&] { return second.canReadLine(); }, 5000));
            EXPECT_EQ(second.readLine(), "taken\n");
            ended = EventLoopWait::until(
                [&] {
                    return std::all_of(connections.cbegin(), connections.cend(),
                                       [](const QPointer<QLocalSocket>& connection) { return connection.isNull(); });
                },
                5000);
        }
        --receiving;
    });

    first.connectToServer(name);
    ASSERT_TRUE(first.waitForConnected(1000));
    first.write(message(QStringLiteral("/home/writer/first.md")));
    ASSERT_TRUE(EventLoopWait::until(
        [&] {
            readFirstAnswer();
            return opened.size() == 2;
        },
        5000))
        << opened.join(u' ').toStdString();
    EXPECT_EQ(firstAnswer, "taken\n");
    EXPECT_TRUE(ended) << "the first launch's connection ended while its file opened";
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/home/writer/first.md"), QStringLiteral("/home/writer/second.md")}));
    EXPECT_EQ(deepest, 1) << "a hand-over opened inside another";
}

// A launch made under a handler of a running loop (a socket's, a page
// reply's, a dialog's) waits for the running copy's answer without running
// any other handler of its process inside that one.
TEST_F(SingleInstanceTest, ALaunchUnderAHandlerRunsNoOtherHandlerWhileItWaits)
{
    const QString name = path("under-a-handler");
    AnsweringCopy running(name);
    ASSERT_TRUE(running.ready());
    QObject context;
    bool inside = false;
    bool ranInside = false;
    std::optional<bool> handedOver;
    QTimer::singleShot(0, &context, [&] {
        inside = true;
        // Due at once: it must wait for this handler to return.
        QMetaObject::invokeMethod(&context, [&] { ranInside = inside; }, Qt::QueuedConnection);
        handedOver = SingleInstance(name).sendToRunningCopy({path("notes.md")});
        inside = false;
    });
    ASSERT_TRUE(EventLoopWait::until([&] { return handedOver.has_value(); }, 10000));
    EXPECT_TRUE(*handedOver);
    EXPECT_FALSE(ranInside) << "another handler ran inside the one that launched";
}

}  // namespace
