#pragma once
#include <QString>

// Case-insensitive comparison in which runs of digits compare by value
// ("file2" < "file10", "v1.9" < "v1.10"). Independent of the locale, so it
// gives the same order under LANG=C. Returns <0, 0 or >0.
int naturalCompare(const QString &a, const QString &b);

inline bool naturalLess(const QString &a, const QString &b) { return naturalCompare(a, b) < 0; }
