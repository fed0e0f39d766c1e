/*
 * Works out which release notes to show by comparing the running build with the build last
 * recorded in the preferences. The JSON resource is read and decoded anew on each query, so no
 * cache has to be kept in step. At start-up shouldPresentAtLaunch() decides, bulletsToShow() then
 * supplies the texts, and markSeen() comes last: once it has run, the range since the earlier
 * build can no longer be worked out.
 */
#include "views/shell/WhatsNewStore.h"

#include "platform/AppInfo.h"
#include "platform/Preferences.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace {
QString g_resourcePath;

QString resourcePath() { return g_resourcePath.isEmpty() ? QStringLiteral(":/WhatsNew.json") : g_resourcePath; }

std::optional<QStringList> stringArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

QString lastSeen() { return Preferences::string(WhatsNewStore::lastSeenBuildKey).value_or(QString()); }
} // namespace

namespace WhatsNewStore {

void setResourcePathForTesting(const QString &path) { g_resourcePath = path; }

std::optional<Payload> decodePayload(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue pending = root.value(QStringLiteral("pending"));
    // A missing or null entry passes, but one of another shape refuses the whole document. Its
    // texts are checked here and not kept in the payload.
    if (!pending.isUndefined() && !pending.isNull() && !stringArray(pending))
        return std::nullopt;
    const QJsonValue builds = root.value(QStringLiteral("bulletsByBuild"));
    if (!builds.isObject())
        return std::nullopt;
    Payload payload;
    const QJsonObject object = builds.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<QStringList> bullets = stringArray(it.value());
        if (!bullets)
            return std::nullopt;
        payload.bulletsByBuild.append({it.key(), *bullets});
    }
    return payload;
}

std::optional<Payload> loadPayload()
{
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodePayload(file.read(1 << 20));
}

std::optional<qint64> buildNumber(const QString &build)
{
    // toLongLong() alone would accept surrounding spaces; the pattern refuses " 42". It still lets
    // through digits too large for 64 bits, which the ok flag catches.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(build).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = build.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QStringList cleanBullets(const QStringList &bullets)
{
    QStringList out;
    for (const QString &bullet : bullets)
        if (const QString trimmed = bullet.trimmed(); !trimmed.isEmpty())
            out.append(trimmed);
    return out;
}

QStringList bulletsForBuild(const QString &build)
{
    const std::optional<Payload> payload = loadPayload();
    if (!payload)
        return {};
    for (const auto &[key, bullets] : payload->bulletsByBuild)
        if (key == build)
            return cleanBullets(bullets);
    return {};
}

QStringList bulletsSince(const QString &lastSeenBuild, const QString &current)
{
    const std::optional<Payload> payload = loadPayload();
    if (!payload)
        return {};
    const std::optional<qint64> from = buildNumber(lastSeenBuild);
    const std::optional<qint64> to = buildNumber(current);
    if (!from || !to)
        return bulletsForBuild(current);
    QList<QPair<qint64, QStringList>> numbered;
    for (const auto &[key, bullets] : payload->bulletsByBuild)
        if (const std::optional<qint64> n = buildNumber(key))
            numbered.append({*n, bullets});
    // JSON keys come in text order, "10" before "9". Keys with one value, such as "7" and "+7",
    // keep their order.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    // Open below, closed above: last seen 41 and current 43 give the notes of 42 and 43. After a
    // downgrade from 43 to 41 nothing matches.
    for (const auto &[n, bullets] : numbered)
        if (n > *from && n <= *to)
            out += cleanBullets(bullets);
    return out;
}

bool shouldPresentAtLaunch()
{
    const QString current = AppInfo::build();
    const QString seen = lastSeen();
    if (!seen.isEmpty() && seen == current)
        return false;
    if (!seen.isEmpty() && !bulletsSince(seen, current).isEmpty())
        return true;
    // Reached on a first run, where no notes are shown, and for a build change without notes. A
    // downgrade is recorded too, so a later update shows the notes in between again.
    Preferences::setString(lastSeenBuildKey, current);
    return false;
}

QStringList bulletsToShow()
{
    const QString current = AppInfo::build();
    const QString seen = lastSeen();
    if (!seen.isEmpty() && seen != current)
        return bulletsSince(seen, current);
    // With the current build already seen, or none recorded, the sheet shows the current build's
    // own notes.
    return bulletsForBuild(current);
}

void markSeen() { Preferences::setString(lastSeenBuildKey, AppInfo::build()); }

} // namespace WhatsNewStore
