#pragma once
#include <QString>

// Checks for names that came from disk or from a tool before they go into a
// path or a command.

// Some control character (line breaks and tabs included).
inline bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// One plain name: not empty, no "/", no "..", not ".", no leading "-" (never
// read as an option), no control characters.
inline bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name.contains(QLatin1Char('/'))
        || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    return !hasControlCharacters(name);
}
