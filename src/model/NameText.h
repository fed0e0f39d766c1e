#pragma once
#include <QString>
#include <QStringView>

// The first non-empty piece of `text` between `separator` characters ("a"
// of "·a·b", "a" of "a@1"); the whole text when every piece is empty.
inline QString firstNonEmptyPiece(const QString &text, QChar separator)
{
    for (QStringView piece : QStringView(text).split(separator, Qt::SkipEmptyParts))
        return piece.toString();
    return text;
}
