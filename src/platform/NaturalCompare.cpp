/*
 * Walks both strings with separate positions, since equal numbers may differ in length, and
 * returns at the first difference. Where both sides have a digit, whole runs are compared;
 * elsewhere single case-folded characters are.
 */
#include "platform/NaturalCompare.h"

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    const qsizetype n = a.size(), m = b.size();
    while (i < n && j < m) {
        const QChar ca = a.at(i), cb = b.at(j);
        if (isDigit(ca) && isDigit(cb)) {
            // Leading zeros are skipped, so "a007" and "a7" compare as 0 though the strings
            // differ.
            qsizetype si = i, sj = j;
            while (si < n && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj < m && b.at(sj) == QLatin1Char('0'))
                ++sj;
            qsizetype ei = si, ej = sj;
            while (ei < n && isDigit(a.at(ei)))
                ++ei;
            while (ej < m && isDigit(b.at(ej)))
                ++ej;
            // Without leading zeros the longer run is the larger number (10 over 9), so nothing is
            // converted and no length can overflow.
            const qsizetype la = ei - si, lb = ej - sj;
            if (la != lb)
                return la < lb ? -1 : 1;
            for (qsizetype k = 0; k < la; ++k) {
                const QChar da = a.at(si + k), db = b.at(sj + k);
                if (da != db)
                    return da < db ? -1 : 1;
            }
            i = ei;
            j = ej;
            continue;
        }
        const QString fa = QString(ca).toCaseFolded();
        const QString fb = QString(cb).toCaseFolded();
        if (fa != fb)
            return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < n)
        return 1;
    if (j < m)
        return -1;
    return 0;
}
