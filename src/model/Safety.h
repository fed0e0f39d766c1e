#pragma once
#include <QHash>
#include <QString>
#include <optional>

// The verdict on a finding. Raw texts equal the case names.
enum class Safety { safeRegenerable, review, doNotTouch };

QString safetyRawValue(Safety safety);
// Exact, case-sensitive; none for any other text.
std::optional<Safety> safetyFromRaw(const QString &raw);
inline size_t qHash(Safety s, size_t seed = 0) { return ::qHash(safetyRawValue(s), seed); }
