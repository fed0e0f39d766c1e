#include "reclaim/TerminalLauncher.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Only the test's own folder on PATH, and no TERMINAL: the machine's
// terminals play no part.
class TerminalLauncherTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        path = qgetenv("PATH");
        terminal = qgetenv("TERMINAL");
        qputenv("PATH", QFile::encodeName(env.binFolder()));
        qunsetenv("TERMINAL");
    }
    void TearDown() override
    {
        qputenv("PATH", path);
        if (terminal.isEmpty())
            qunsetenv("TERMINAL");
        else
            qputenv("TERMINAL", terminal);
    }
    QString program(const QString &name, const QString &linkTo = QString())
    {
        const QString at = env.binFolder() + QLatin1Char('/') + name;
        if (!linkTo.isEmpty()) {
            EXPECT_TRUE(QFile::link(linkTo, at));
            return at;
        }
        QFile file(at);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return at;
    }

    QByteArray path, terminal;
};

} // namespace

// A remover's confirmation names the terminal that will open: the one the
// launcher would start, by the name its makers give it.
TEST_F(TerminalLauncherTest, TheTerminalFoundIsNamedAsItsMakersNameIt)
{
    TerminalLauncher launcher;
    EXPECT_EQ(launcher.name(), QString());

    program(QStringLiteral("xterm"));
    EXPECT_EQ(launcher.name(), QStringLiteral("XTerm"));
    program(QStringLiteral("konsole"));
    EXPECT_EQ(launcher.name(), QStringLiteral("Konsole")); // tried before xterm

    // The Debian alternative stands for the terminal it leads to.
    const QString wrapper = program(QStringLiteral("gnome-terminal.wrapper"));
    program(QStringLiteral("x-terminal-emulator"), wrapper);
    EXPECT_EQ(launcher.name(), QStringLiteral("GNOME Terminal"));

    // The user's choice comes first; one we do not know keeps its own name.
    program(QStringLiteral("myterm"));
    qputenv("TERMINAL", "myterm");
    EXPECT_EQ(launcher.name(), QStringLiteral("myterm"));
}

TEST(TerminalLauncherNames, KnownProgramsAndOthers)
{
    EXPECT_EQ(TerminalLauncher::knownName(QStringLiteral("/usr/bin/xfce4-terminal.wrapper")),
              QStringLiteral("Xfce Terminal"));
    EXPECT_EQ(TerminalLauncher::knownName(QStringLiteral("/usr/bin/lxterm")), QStringLiteral("XTerm"));
    EXPECT_EQ(TerminalLauncher::knownName(QStringLiteral("/opt/kitty/bin/kitty")), QStringLiteral("kitty"));
}
