#pragma once
#include "ReclaimFixture.h"
#include "reclaim/TerminalLauncher.h"

#include "reclaim/UninstallerActionResult.h"

#include <QProcess>
#include <ostream>

inline void PrintTo(const UninstallerActionResult &result, std::ostream *os)
{
    *os << int(result.kind) << " \"" << result.message().toStdString() << "\"";
}

// Runs a terminal script headless and at once ("bash <script>", no input,
// so the closing key press is skipped) and remembers what it ran.
class HeadlessLauncher : public TerminalLauncher {
public:
    bool accept = true;
    QStringList scripts;
    QByteArray output;

    QString name() const override { return QStringLiteral("Konsole"); }

    bool open(const QString &scriptPath) override
    {
        scripts.append(scriptPath);
        if (!accept)
            return false;
        QProcess bash;
        bash.setStandardInputFile(QProcess::nullDevice());
        bash.setProcessChannelMode(QProcess::MergedChannels);
        bash.start("/bin/bash", {scriptPath});
        bash.waitForFinished(30'000);
        output += bash.readAll();
        return true;
    }
};

// The terminal a test's texts name, whatever terminals the machine has: it
// opens nothing. In force for the scope of one.
class NamedTerminal : public TerminalLauncher {
public:
    explicit NamedTerminal(QString name = QStringLiteral("Konsole")) : m_name(std::move(name))
    {
        TerminalLauncher::setSharedForTesting(this);
    }
    ~NamedTerminal() override { TerminalLauncher::setSharedForTesting(nullptr); }
    bool open(const QString &) override { return false; }
    QString name() const override { return m_name; }

private:
    QString m_name;
};

// A Trash-ready temporary HOME with the headless launcher in force.
class RemoverTest : public ReclaimTest {
protected:
    void SetUp() override
    {
        ReclaimTest::SetUp();
        TerminalLauncher::setSharedForTesting(&launcher);
    }
    void TearDown() override
    {
        TerminalLauncher::setSharedForTesting(nullptr);
        ReclaimTest::TearDown();
    }

    // Homebrew's prefixes, /usr/local and the applications folder inside
    // the fixture.
    void rerootInstallFolders()
    {
        SystemPaths::setLocation(SystemPaths::Linuxbrew, env.path("linuxbrew"));
        SystemPaths::setLocation(SystemPaths::HomebrewArm, env.path("opt-homebrew"));
        SystemPaths::setLocation(SystemPaths::UsrLocal, env.path("usr-local"));
        SystemPaths::setLocation(SystemPaths::Applications, env.path("Applications"));
    }

    // An executable bash script at `path` that logs each run's arguments,
    // one per line, to `path`.log, then runs `body`.
    QString writeTool(const QString &relative, const QByteArray &body)
    {
        const QString path = env.writeText(relative, "#!/bin/bash\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$0.log\"; done\n"
                                                     "printf -- '--\\n' >> \"$0.log\"\n"
                                                         + body + "\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        return path;
    }
    // The runs logged by a tool of `writeTool`, each its argument list.
    QList<QStringList> runsOf(const QString &tool) const
    {
        QList<QStringList> runs{{}};
        const QString log = QString::fromUtf8(read(tool + ".log"));
        for (const QString &line : log.split('\n', Qt::SkipEmptyParts)) {
            if (line == "--")
                runs.append(QStringList());
            else
                runs.last().append(line.mid(1, line.size() - 2));
        }
        runs.removeLast();
        return runs;
    }

    HeadlessLauncher launcher;
};
