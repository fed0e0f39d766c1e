#pragma once
#include "support/TestEnvironment.h"

#include "inventories/HomebrewInventory.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

// A re-rooted machine with a Homebrew prefix: a fake `brew` that logs each
// run (the three HOMEBREW_NO_* values, then the arguments), prints the JSON
// recorded for its first argument, exits with the status recorded for it
// and may hang; and helpers for Cellar, Caskroom, opt links, receipts, etc
// and API-cache trees.
class HomebrewTest : public IsolatedTest {
protected:
    struct Run {
        QString environment; // "<AUTO_UPDATE>,<ENV_HINTS>,<ANALYTICS>"
        QStringList arguments;
    };

    void SetUp() override { SystemPaths::setRoot(env.path("root")); }
    void TearDown() override { HomebrewInventory::setRunTimeoutForTesting(0); }

    QString linuxbrew() const { return SystemPaths::location(SystemPaths::Linuxbrew); }

    // A fake brew at `prefix`/bin/brew; the prefix becomes the current one.
    QString installBrew(const QString &prefix, bool executable = true)
    {
        m_prefix = prefix;
        const QString bin = prefix + "/bin";
        QDir().mkpath(bin);
        const QByteArray script = "#!/bin/bash\n"
                                  "dir=\"$(dirname \"$0\")\"\n"
                                  "{ printf '%s' \"$HOMEBREW_NO_AUTO_UPDATE,$HOMEBREW_NO_ENV_HINTS,"
                                  "$HOMEBREW_NO_ANALYTICS\"; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; "
                                  "printf '\\n'; } >> \"$dir/brew.log\"\n"
                                  "cmd=\"$1\"\n"
                                  "echo \"Warning: noise\" >&2\n"
                                  "[ -f \"$dir/$cmd.json\" ] && cat \"$dir/$cmd.json\"\n"
                                  "[ -f \"$dir/$cmd.sleep\" ] && sleep \"$(cat \"$dir/$cmd.sleep\")\"\n"
                                  "exit \"$(cat \"$dir/$cmd.exit\" 2>/dev/null || echo 0)\"\n";
        const QString path = bin + "/brew";
        write(path, script);
        ::chmod(QFile::encodeName(path).constData(), executable ? 0755 : 0644);
        return path;
    }
    // What brew prints for `command` ("outdated", "info"), its exit status
    // and how long it sleeps after printing.
    void brewAnswers(const QString &command, const QByteArray &json, int exitCode = 0, int sleepSeconds = 0)
    {
        write(m_prefix + "/bin/" + command + ".json", json);
        write(m_prefix + "/bin/" + command + ".exit", QByteArray::number(exitCode));
        if (sleepSeconds > 0)
            write(m_prefix + "/bin/" + command + ".sleep", QByteArray::number(sleepSeconds));
    }
    QList<Run> runs() const { return runsAt(m_prefix); }
    static QList<Run> runsAt(const QString &prefix)
    {
        QList<Run> out;
        QFile f(prefix + "/bin/brew.log");
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList parts = QString::fromUtf8(line).split('\t');
            const QString environment = parts.takeFirst();
            out.append(Run{environment, parts});
        }
        return out;
    }

    // Cellar/<name>/<version>/payload of `bytes` for each version; the
    // formula folder.
    QString formula(const QString &name, const QMap<QString, qint64> &versions)
    {
        return packageTree("Cellar/" + name, versions);
    }
    QString cask(const QString &token, const QMap<QString, qint64> &versions)
    {
        return packageTree("Caskroom/" + token, versions);
    }
    QString packageTree(const QString &relative, const QMap<QString, qint64> &versions)
    {
        const QString folder = m_prefix + "/" + relative;
        QDir().mkpath(folder);
        for (auto it = versions.cbegin(); it != versions.cend(); ++it)
            write(folder + "/" + it.key() + "/payload", QByteArray(it.value(), 'k'));
        return folder;
    }
    void optLink(const QString &name, const QString &destination)
    {
        QDir().mkpath(m_prefix + "/opt");
        ASSERT_EQ(::symlink(QFile::encodeName(destination).constData(),
                            QFile::encodeName(m_prefix + "/opt/" + name).constData()),
                  0);
    }
    void receipt(const QString &name, const QString &version, const QByteArray &json)
    {
        write(m_prefix + "/Cellar/" + name + "/" + version + "/INSTALL_RECEIPT.json", json);
    }
    // A file named `fileName` of the API cache: a signature line, then JSON.
    void apiCache(const QString &fileName, const QByteArray &json, const QString &folder = QString())
    {
        const QString place
            = folder.isEmpty() ? env.home() + "/Library/Caches/Homebrew/api/internal" : folder;
        write(place + "/" + fileName, "signature-line\n" + json);
    }
    qint64 sizeOf(const QString &relativeToPrefix) const
    {
        return allocatedBytesOf(m_prefix + "/" + relativeToPrefix + "/payload");
    }

    static void write(const QString &absolute, const QByteArray &bytes)
    {
        QDir().mkpath(deletingLastPathComponent(absolute));
        QFile f(absolute);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString m_prefix;
};
