#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The verdict on a finding. Raw texts equal the case names; the raw text is
// also the verdict's id, and how it is written in JSON.
enum class Safety { safeRegenerable, review, doNotTouch };

QString safetyRawValue(Safety safety);
// The verdict as people read it: "Safe (regenerable)", "Review", "Do not touch".
QString safetyTitle(Safety safety);
// Exact, case-sensitive; none for any other text.
std::optional<Safety> safetyFromRaw(const QString &raw);
// safeRegenerable, review, doNotTouch.
const QList<Safety> &safetyAllCases();
inline size_t qHash(Safety s, size_t seed = 0) { return ::qHash(safetyRawValue(s), seed); }
