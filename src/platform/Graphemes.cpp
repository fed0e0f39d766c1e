/*
 * Walks text with Qt's grapheme boundary finder to split, count or shorten it without cutting
 * through a cluster. Positions are UTF-16 offsets.
 */
#include "platform/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

QStringList split(const QString &text)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at offset 0, so the first step lands on the end of the first cluster; -1
    // means no boundary is left.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

qsizetype count(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString &text, qsizetype n)
{
    if (n <= 0 || text.isEmpty())
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < n && finder.toNextBoundary() != -1)
        ++taken;
    // If the text ran out first, the finder has no usable position, so the whole text is returned.
    return taken < n ? text : text.left(finder.position());
}

} // namespace Graphemes
