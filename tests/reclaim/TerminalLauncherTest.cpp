#include "reclaim/TerminalLauncher.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QThread>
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

// A terminal that follows the locale (xterm) shows the script's dashes and
// the item names as they are only with a UTF-8 character type: the
// terminal gets one where the session names another or none, and keeps
// every other setting.
TEST_F(TerminalLauncherTest, TheTerminalStartsWithAUtf8CharacterType)
{
    struct Case {
        const char *name;
        QList<QPair<QString, QString>> session;
        QString lcAll, lcCtype, lang;
    };
    const QList<Case> cases{
        {"no locale at all", {}, "", "C.UTF-8", ""},
        {"the C locale", {{"LANG", "C"}}, "", "C.UTF-8", "C"},
        {"a UTF-8 language", {{"LANG", "de_DE.UTF-8"}}, "", "", "de_DE.UTF-8"},
        {"a Latin-1 character type", {{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "de_DE.ISO-8859-1"}}, "", "C.UTF-8",
         "de_DE.UTF-8"},
        {"LC_ALL in UTF-8", {{"LC_ALL", "fr_FR.utf8"}, {"LANG", "C"}}, "fr_FR.utf8", "", "C"},
        {"LC_ALL without UTF-8", {{"LC_ALL", "POSIX"}}, "C.UTF-8", "", ""},
    };
    for (const Case &c : cases) {
        QProcessEnvironment session;
        session.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        for (const auto &[key, value] : c.session)
            session.insert(key, value);
        const QProcessEnvironment started = TerminalLauncher::environmentFor(session);
        EXPECT_EQ(started.value(QStringLiteral("LC_ALL")), c.lcAll) << c.name;
        EXPECT_EQ(started.value(QStringLiteral("LC_CTYPE")), c.lcCtype) << c.name;
        EXPECT_EQ(started.value(QStringLiteral("LANG")), c.lang) << c.name;
        EXPECT_EQ(started.value(QStringLiteral("PATH")), QStringLiteral("/usr/bin")) << c.name;
    }

    // The real launch passes it on: a stand-in xterm notes what it was given.
    const QString noted = env.path("terminal-env");
    env.writeScript("bin/xterm", "printf '%s|%s\\n' \"$LC_CTYPE\" \"$2\" > '" +
                                                           QFile::encodeName(noted) + "'\n");
    QList<QPair<const char *, std::optional<QByteArray>>> saved;
    for (const char *name : {"LANG", "LC_CTYPE", "LC_ALL"})
        saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    qputenv("LANG", "C");
    qunsetenv("LC_CTYPE");
    qunsetenv("LC_ALL");
    const bool opened = TerminalLauncher().open(QStringLiteral("/tmp/the script.sh"));
    for (const auto &[name, value] : saved)
        value ? qputenv(name, *value) : qunsetenv(name);
    ASSERT_TRUE(opened);
    QFile file(noted);
    for (int waited = 0; waited < 5000 && !file.exists(); waited += 20)
        QThread::msleep(20);
    QThread::msleep(50);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "C.UTF-8|/tmp/the script.sh\n");
}
