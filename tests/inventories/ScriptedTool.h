#pragma once
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/stat.h>

// A fake device tool that answers by its arguments: each answer is the
// output printed when the arguments, joined by single blanks, equal the key
// (a key ending in "*" matches by prefix). Other runs print nothing. Every run
// is logged as FakeTool logs it, so FakeTool::calls reads the record.
struct ScriptedTool {
    QList<QPair<QString, QByteArray>> answers;

    QString create(const QString &folder, const QString &name) const
    {
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        QByteArray script = "#!/bin/bash\n";
        script += "{ printf '>'; first=1; for a in \"$@\"; do if [ $first = 1 ]; then first=0; else printf '\\t'; fi; "
                  "printf '%s' \"$a\"; done; printf '\\n'; } >> " + quoted(QFile::encodeName(path + ".args.log")) + "\n";
        script += "case \"$*\" in\n";
        for (int i = 0; i < answers.size(); ++i) {
            const QString outFile = path + ".answer" + QString::number(i);
            QFile out(outFile);
            out.open(QIODevice::WriteOnly);
            out.write(answers[i].second);
            QString key = answers[i].first;
            const bool prefix = key.endsWith('*');
            if (prefix)
                key.chop(1);
            script += "  " + quoted(key.toUtf8()) + (prefix ? "*" : "") + ") cat " + quoted(QFile::encodeName(outFile))
                    + " ;;\n";
        }
        script += "esac\nexit 0\n";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(script);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0755);
        return path;
    }

    static QByteArray quoted(QByteArray text) { return "'" + text.replace("'", "'\\''") + "'"; }
};
