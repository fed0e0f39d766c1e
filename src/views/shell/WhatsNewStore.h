#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The release notes of each build (":/WhatsNew.json") and which of them the
// user has not seen yet. Build texts compare as decimal integers where they
// are numeric; other build texts only match exactly.
namespace WhatsNewStore {
inline const QString lastSeenBuildKey = QStringLiteral("WhatsNew.lastSeenBuild");

struct Payload {
    QList<QPair<QString, QStringList>> bulletsByBuild;
};

// The resource, decoded; none when it is missing or malformed.
std::optional<Payload> loadPayload();
std::optional<Payload> decodePayload(const QByteArray &json);
// An optional sign and digits only, within 64 bits.
std::optional<qint64> buildNumber(const QString &build);
QStringList cleanBullets(const QStringList &bullets);
QStringList bulletsForBuild(const QString &build);
QStringList bulletsSince(const QString &lastSeen, const QString &current);
// Whether the start-up shows the sheet; records the current build as seen
// when there is nothing to show.
bool shouldPresentAtLaunch();
QStringList bulletsToShow();
// Records the current build as seen (the sheet's buttons).
void markSeen();

// Tests read another resource (an empty text restores ":/WhatsNew.json").
void setResourcePathForTesting(const QString &path);
} // namespace WhatsNewStore
