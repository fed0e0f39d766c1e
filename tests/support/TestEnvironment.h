#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// How long a test waits for what takes a moment (a worker's answer, a
// child's end) before it calls it a hang and fails: far beyond what a busy
// or sanitized machine needs, so no test judges the machine's speed, and
// below the test's own time-out (120 s), so a hang fails with a message.
// Times themselves are measured in bench/.
inline constexpr int kHangGuardMs = 60'000;

// A temporary world for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME and TMPDIR inside a fresh folder, the system-path table
// reset, the machine identity forgotten. Restores the previous values when
// destroyed.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString root() const;         // the temporary folder holding everything
    QString home() const;         // $HOME
    QString configHome() const;   // $XDG_CONFIG_HOME
    QString dataHome() const;     // $XDG_DATA_HOME
    QString cacheHome() const;    // $XDG_CACHE_HOME
    QString tempFolder() const;   // $TMPDIR
    QString binFolder() const;    // a folder prepended to PATH for fake tools

    // Create a file (parents included) with `bytes` bytes of content, or
    // with the given text. Returns its absolute path.
    QString makeFile(const QString &relativeToRoot, qint64 bytes);
    QString writeText(const QString &relativeToRoot, const QByteArray &text);
    // A bash script of `body` (mode 0755).
    QString writeScript(const QString &relativeToRoot, const QByteArray &body);
    QString makeFolder(const QString &relativeToRoot);
    QString path(const QString &relativeToRoot) const;

    // Called once by the test main: isolate the whole process.
    static void isolateProcess();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

// A fixture with a TestEnvironment per test.
class IsolatedTest : public ::testing::Test {
protected:
    TestEnvironment env;
};

// A fake outside tool: a bash script that logs its arguments (one run per
// line, arguments separated by a tab), prints recorded standard output and
// standard error, optionally sleeps, and exits with a chosen status.
struct FakeToolScript {
    QByteArray standardOutput;
    QByteArray standardError;
    int exitCode = 0;
    double sleepSeconds = 0;
};

class FakeTool {
public:
    // Creates `folder`/`name` (mode 0755) and returns its path.
    static QString create(const QString &folder, const QString &name, const FakeToolScript &recorded);
    // The runs logged so far, each the list of its arguments.
    static QList<QStringList> calls(const QString &toolPath);
};

// Bytes a file of `bytes` logical bytes takes on disk here (st_blocks * 512).
qint64 allocatedBytesOf(const QString &path);
// What the files below `root` (a folder, or one file) take on the disk: each
// file's blocks once, however many of its hard links lie there, links never
// followed. Removing something below it frees the difference it makes.
qint64 diskUseOf(const QString &root);
