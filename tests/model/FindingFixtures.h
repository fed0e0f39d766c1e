/*
 * Supplies printers that GoogleTest picks up by argument type, plus builders that fill in a
 * complete finding or child so that a test names just the values it cares about.
 */
#pragma once
#include "model/Finding.h"
#include "platform/Json.h"

#include <ostream>

// Readable failure messages for findings.
inline void PrintTo(const Finding &f, std::ostream *os) { *os << Json::compact(f.toJson()).toStdString(); }
inline void PrintTo(const FindingChild &c, std::ostream *os) { *os << Json::compact(c.toJson()).toStdString(); }

// A finding with only the required fields set; tests change what they need.
inline Finding plainFinding(const QString &ruleId = QStringLiteral("xcode.derived_data"), qint64 size = 1000,
                            const QString &path = QStringLiteral("/cache/thing"))
{
    // The id is random, so two calls give unequal findings; compare against a copy instead. The
    // category stays xcode even for an Android or Conda rule id.
    return Finding::make(QUuid::createUuid(), path, size, ruleId, QStringLiteral("xcode"), Safety::safeRegenerable,
                         QStringLiteral("Why it is here"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, {}, {});
}

inline FindingChild plainChild(const QString &path, qint64 size, const QString &name = QStringLiteral("child"),
                               const std::optional<QString> &detail = std::nullopt,
                               const std::optional<QString> &reclaimToken = std::nullopt)
{
    // The fixed time keeps children built from equal arguments equal.
    return FindingChild::make(path, size, name, Json::fromReferenceSeconds(700000000.25), detail, reclaimToken,
                              std::nullopt);
}
