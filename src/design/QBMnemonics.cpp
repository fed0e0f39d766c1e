/*
 * Finds, strips and chooses the "&" marks of menu titles. For a whole menu it works in two passes,
 * first collecting the letters already marked, then marking the other titles with letters still
 * free. Letters are compared in lower case, so "S" and "s" are the same key.
 */
#include "design/QBMnemonics.h"

#include <QAction>
#include <QMenu>

namespace QBMnemonics {

namespace {

// The index of the character a single "&" marks; -1 when there is none.
qsizetype markedIndex(const QString &title)
{
    // Stops one short of the end, so a last "&" with nothing after it marks nothing. "Save &&
    // E&xit" gives 10, the index of the "x".
    for (qsizetype i = 0; i + 1 < title.size(); ++i) {
        if (title.at(i) != u'&')
            continue;
        if (title.at(i + 1) == u'&') {
            ++i; // "&&": a plain ampersand
            continue;
        }
        return i + 1;
    }
    return -1;
}

bool usable(QChar c, const QString &taken)
{
    return c.isLetterOrNumber() && !taken.contains(c.toLower());
}

} // namespace

QChar of(const QString &title)
{
    const qsizetype at = markedIndex(title);
    return at < 0 ? QChar() : title.at(at).toLower();
}

QString plain(const QString &title)
{
    QString out;
    out.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == u'&' && i + 1 < title.size())
            ++i; // drops the mark, keeps the second "&" of "&&"
        out.append(title.at(i));
    }
    return out;
}

// For "Open File" with "of" taken, both word starts are refused and the next letter gives "O&pen
// File".
QString marked(const QString &title, const QString &taken)
{
    if (markedIndex(title) >= 0)
        return title;
    // Positions in the title as written ("&&" counts as one character there).
    QList<qsizetype> wordStarts, others;
    bool inWord = false;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        const bool ampersandPair = c == u'&' && i + 1 < title.size() && title.at(i + 1) == u'&';
        if (c.isLetterOrNumber()) {
            (inWord ? others : wordStarts).append(i);
            inWord = true;
        } else {
            // Whatever is no letter or digit ends a word, so "Re-open" has two word starts.
            inWord = false;
        }
        if (ampersandPair)
            ++i;
    }
    for (const QList<qsizetype> *positions : {&wordStarts, &others})
        for (const qsizetype i : *positions)
            if (usable(title.at(i), taken))
                return QString(title).insert(i, u'&');
    return title;
}

void assign(QMenu *menu)
{
    if (!menu)
        return;
    // Filled from the whole menu before a letter is given out; otherwise an early item could take
    // the letter that a later one already marks.
    QString taken;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        if (!action->isSeparator())
            if (const QChar letter = of(action->text()); !letter.isNull())
                taken.append(letter);
    for (QAction *action : actions) {
        if (action->isSeparator() || !of(action->text()).isNull())
            continue;
        const QString title = marked(action->text(), taken);
        if (const QChar letter = of(title); !letter.isNull()) {
            taken.append(letter);
            action->setText(title);
        }
    }
}

} // namespace QBMnemonics
