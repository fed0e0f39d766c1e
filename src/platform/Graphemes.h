#pragma once
#include <QString>
#include <QStringList>

// Texts measured the way a reader counts them: in user-perceived characters
// (extended grapheme clusters), so an accented letter written with a
// combining mark or a flag made of two scalars counts once.
namespace Graphemes {
// The text split into its user-perceived characters, in order.
QStringList split(const QString &text);
// The number of user-perceived characters.
qsizetype count(const QString &text);
// The first `n` user-perceived characters (all of them when there are fewer;
// nothing when `n` is not positive).
QString prefix(const QString &text, qsizetype n);
} // namespace Graphemes
