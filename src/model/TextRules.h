#pragma once
#include <QString>

// Small text rules shared by the model's settings and records.
namespace TextRules {

// `path` equals `folder`, or starts with `folder` followed by "/". Taken
// literally, so the entry "/" covers only "/" itself (no standardised path
// starts with "//").
inline bool isEqualOrBelow(const QString &path, const QString &folder)
{
    return path == folder
        || (path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

// Ascending order of Unicode code points (UTF-8 byte order is code-point
// order; UTF-16 code units are not, above the basic plane).
inline bool codePointLess(const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); }

} // namespace TextRules
