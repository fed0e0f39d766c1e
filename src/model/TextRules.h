#pragma once
#include "platform/PathUtils.h"

#include <QString>

// Small text rules shared by the model's settings and records.
namespace TextRules {

// A folder the user named (an ignore entry, a search root, a removed path)
// covers a path at or inside it, by the one containment rule; the entry "/"
// covers only "/" itself, so no entry ever stands for the whole disk.
inline bool entryCovers(const QString &entry, const QString &path)
{
    return entry == QLatin1String("/") ? path == entry : PathMatch::isSameOrInside(path, entry);
}

// Ascending order of Unicode code points (UTF-8 byte order is code-point
// order; UTF-16 code units are not, above the basic plane).
inline bool codePointLess(const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); }

} // namespace TextRules
