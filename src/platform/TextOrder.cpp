#include "platform/TextOrder.h"

#include <QStringView>

namespace {
// Walks both texts by code point rather than UTF-16 unit: a surrogate pair
// must sort above U+E000..U+FFFF, as its scalar value does.
int compareScalars(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t ca = a.at(i).unicode(), cb = b.at(j).unicode();
        if (QChar::isHighSurrogate(ca) && i + 1 < a.size() && a.at(i + 1).isLowSurrogate()) {
            ca = QChar::surrogateToUcs4(a.at(i), a.at(i + 1));
            ++i;
        }
        if (QChar::isHighSurrogate(cb) && j + 1 < b.size() && b.at(j + 1).isLowSurrogate()) {
            cb = QChar::surrogateToUcs4(b.at(j), b.at(j + 1));
            ++j;
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
} // namespace

int plainTextCompare(const QString &a, const QString &b) { return compareScalars(a, b); }

namespace {
// Qt folds each character to one; "ß" also folds to "ss", as "STRASSE" does.
QString folded(const QString &text)
{
    QString out = text.toCaseFolded();
    out.replace(QChar(0x00DF), QStringLiteral("ss"));
    return out;
}
} // namespace

int caseInsensitiveCompare(const QString &a, const QString &b) { return compareScalars(folded(a), folded(b)); }
