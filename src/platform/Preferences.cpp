#include "platform/Preferences.h"

#include "platform/BoundedFile.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSettings>

namespace {
// A list is stored as a tagged value so that empty and one-element lists come
// back as lists: the INI format cannot tell them from "nothing" and a string.
constexpr char kListTag[] = "@sweepstead-list";

QString configHome()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && xdg.startsWith('/'))
        return standardizePath(QString::fromLocal8Bit(xdg));
    return homeFolderPath() + QStringLiteral("/.config");
}

// QSettings opens the file with a plain read, so it must never meet a pipe
// (start-up would block for good), a device (a link to /dev/zero reads until
// memory runs out) or a huge file. Such a file is left in place for the user
// to look at, and the values of this run are kept in memory instead.
bool fileSafeToOpen(const QString &path)
{
    return BoundedFile::storedFileSafeToOpen(path, BoundedFile::kPreferences);
}

struct InMemory {
    QMutex lock;
    QHash<QString, QVariantMap> valuesByFile;
};
InMemory &inMemory() // one for every use below
{
    static InMemory store;
    return store;
}

// `onFile` with the settings file when it may be opened, else `onMemory`
// with the values this run keeps for that file.
template <typename OnFile, typename OnMemory>
auto withValues(OnFile onFile, OnMemory onMemory)
{
    const QString path = Preferences::filePath();
    if (fileSafeToOpen(path)) {
        QSettings settings(path, QSettings::IniFormat);
        return onFile(settings);
    }
    InMemory &store = inMemory();
    QMutexLocker locker(&store.lock);
    return onMemory(store.valuesByFile[path]);
}
} // namespace

namespace Preferences {

QString filePath() { return configHome() + QStringLiteral("/Sweepstead/Sweepstead.conf"); }

bool contains(const QString &key)
{
    return withValues([&](QSettings &s) { return s.contains(key); },
                      [&](QVariantMap &values) { return values.contains(key); });
}

void remove(const QString &key)
{
    withValues(
        [&](QSettings &s) {
            s.remove(key);
            s.sync();
        },
        [&](QVariantMap &values) {
            values.remove(key);
            const QString group = key + QLatin1Char('/');
            values.removeIf([&group](const QVariantMap::iterator &it) { return it.key().startsWith(group); });
        });
}

QVariant value(const QString &key)
{
    return withValues([&](QSettings &s) { return s.value(key); },
                      [&](QVariantMap &values) { return values.value(key); });
}

void setValue(const QString &key, const QVariant &value)
{
    withValues(
        [&](QSettings &s) {
            s.setValue(key, value);
            s.sync();
        },
        [&](QVariantMap &values) { values.insert(key, value); });
}

std::optional<QByteArray> data(const QString &key)
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

void setData(const QString &key, const QByteArray &bytes) { setValue(key, QVariant(bytes)); }

std::optional<QString> string(const QString &key)
{
    // Numbers and booleans come back from the file as their text; answer the
    // same while the value written by this process is still cached.
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return v.toString();
    default:
        return std::nullopt;
    }
}

void setString(const QString &key, const QString &value) { setValue(key, value); }

std::optional<bool> boolean(const QString &key)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

void setBoolean(const QString &key, bool value) { setValue(key, value); }

std::optional<qint64> integer(const QString &key)
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

void setInteger(const QString &key, qint64 value) { setValue(key, QVariant(value)); }

std::optional<QStringList> stringList(const QString &key)
{
    const QVariant v = value(key);
    QStringList list;
    if (v.typeId() == QMetaType::QString)
        list = {v.toString()}; // the file gives a one-element list back as its only text
    else if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList)
        list = v.toStringList();
    else
        return std::nullopt;
    if (list.isEmpty() || list.first() != QLatin1String(kListTag))
        return std::nullopt;
    list.removeFirst();
    return list;
}

void setStringList(const QString &key, const QStringList &list)
{
    QStringList tagged;
    tagged.reserve(list.size() + 1);
    tagged.append(QLatin1String(kListTag));
    tagged.append(list);
    setValue(key, tagged);
}

void sync()
{
    withValues([](QSettings &s) { s.sync(); }, [](QVariantMap &) {});
}

} // namespace Preferences
