#pragma once
#include "support/BinaryPlistBuilder.h"
#include "support/TestEnvironment.h"

#include "model/IgnoreStore.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A fixture machine for the Installed list: a re-rooted "/Applications" and a
// fake HOME with ~/Applications and ~/Library.
class InstalledTest : public IsolatedTest {
protected:
    using Keys = QList<QPair<QString, QString>>;

    void SetUp() override { SystemPaths::setRoot(env.path("root")); }

    QString systemApps() const { return SystemPaths::location(SystemPaths::Applications); }
    QString homeApps() const { return env.home() + "/Applications"; }
    QString library(const QString &relative) const { return env.home() + "/Library/" + relative; }

    // A bundle with one file of `bytes` and, when keys are given, an Info.plist.
    QString makeBundle(const QString &folder, const QString &name, const Keys &keys = {}, bool binary = false,
                       qint64 bytes = 4096)
    {
        const QString bundle = folder + "/" + name;
        writeAt(bundle + "/Contents/MacOS/main", QByteArray(bytes, 'x'));
        if (!keys.isEmpty())
            writeAt(bundle + "/Contents/Info.plist", binary ? binaryPlist(keys) : xmlPlist(keys));
        return standardizePath(bundle);
    }
    // A leftover under ~/Library of `bytes` bytes (a file, or a file in a folder
    // when the name ends with "/"); its allocated size.
    qint64 leftover(const QString &relative, qint64 bytes)
    {
        const QString path = relative.endsWith('/') ? library(relative + "data") : library(relative);
        writeAt(path, QByteArray(bytes, 'y'));
        return allocatedBytesOf(path);
    }
    void writeAt(const QString &absolute, const QByteArray &bytes)
    {
        env.writeText(absolute.mid(env.root().size() + 1), bytes);
    }

    static QByteArray xmlPlist(const Keys &keys)
    {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto &[key, value] : keys)
            out += "<key>" + key.toUtf8() + "</key><string>" + value.toUtf8() + "</string>\n";
        return out + "</dict>\n</plist>\n";
    }

    // A binary property list of one dictionary of ASCII texts.
    static QByteArray binaryPlist(const Keys &keys)
    {
        BinaryBuilder plist;
        const int count = int(keys.size());
        QByteArray dictionary(1, char(0xD0 | count));
        for (int i = 0; i < 2 * count; ++i)
            dictionary += plist.ref(quint64(1 + i));
        plist.objects.append(dictionary);
        for (const auto &pair : keys)
            plist.objects.append(asciiObject(pair.first.toLatin1()));
        for (const auto &pair : keys)
            plist.objects.append(asciiObject(pair.second.toLatin1()));
        return plist.bytes();
    }
};
