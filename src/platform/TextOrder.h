#pragma once
#include <QString>

// Text comparisons that do not depend on the locale, so lists sort the same
// under LANG=C as anywhere else. Each returns <0, 0 or >0. The third order,
// case-insensitive with digit runs by value, is `naturalCompare`
// (platform/NaturalCompare.h).

// By Unicode scalar values, first difference decides, a proper prefix first.
// Case-sensitive: "Zeta" comes before "alpha".
int plainTextCompare(const QString &a, const QString &b);

// Ignores letter case (case folding, "ß" as "ss") and nothing else: texts that differ
// only in case are equal, and digits compare as characters ("10" < "9").
int caseInsensitiveCompare(const QString &a, const QString &b);
