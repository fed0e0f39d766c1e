/*
 * Splits key file text into trimmed lines, which also drops a carriage return at a line's end, and
 * picks out groups and their keys. The values come out raw: escapes stay until desktopString is
 * applied to a value, and quotes until firstWord is applied to a command line. No state is kept
 * between calls.
 */
#include "platform/KeyFileText.h"

#include <algorithm>

namespace KeyFileText {

namespace {
QStringList lines(const QByteArray &text) { return QString::fromUtf8(text).split(QLatin1Char('\n')); }
bool isComment(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
}
} // namespace

QMultiHash<QString, QString> groupValues(const QByteArray &text, QStringView group)
{
    QMultiHash<QString, QString> values;
    bool inGroup = false;
    for (const QString &raw : lines(text)) {
        const QString line = raw.trimmed();
        if (isComment(line))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The size test makes the match exact: for the 13 characters of "Desktop Entry" the
            // line must have 15, so a longer name with the same start fails. A group that appears
            // twice has its lines merged.
            inGroup = line.size() == group.size() + 2 && line.endsWith(QLatin1Char(']'))
                   && QStringView(line).mid(1, group.size()) == group;
            continue;
        }
        // Only the first "=" splits, so "Exec=env A=b" gives the value "env A=b"; a line that
        // starts with "=" has no key and is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inGroup || eq <= 0)
            continue;
        values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

QStringList valuesInOrder(const QMultiHash<QString, QString> &values, const QString &key)
{
    QStringList list = values.values(key);
    std::reverse(list.begin(), list.end());
    return list;
}

QStringList groupNames(const QByteArray &text)
{
    QStringList names;
    for (const QString &raw : lines(text)) {
        const QString line = raw.trimmed();
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            names.append(line.mid(1, line.size() - 2));
    }
    return names;
}

QString desktopString(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        // Taking both characters in one pass keeps an escaped backslash from starting another
        // escape: \\n becomes a backslash and "n", not a line break.
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        default: out.append(QLatin1Char('\\')).append(next); break;
        }
    }
    return out;
}

QString firstWord(const QString &command, bool singleQuotes)
{
    qsizetype i = 0;
    while (i < command.size() && command.at(i).isSpace())
        ++i;
    if (i == command.size())
        return QString();
    const QChar first = command.at(i);
    if (first == QLatin1Char('"') || (singleQuotes && first == QLatin1Char('\''))) {
        QString word;
        for (++i; i < command.size(); ++i) {
            const QChar c = command.at(i);
            if (c == first)
                return word;
            // Skipping past the escaped character keeps \" from closing the word.
            if (first == QLatin1Char('"') && c == QLatin1Char('\\') && i + 1 < command.size())
                word.append(command.at(++i));
            else
                word.append(c);
        }
        return QString();
    }
    qsizetype end = i;
    while (end < command.size() && !command.at(end).isSpace())
        ++end;
    return command.mid(i, end - i);
}

} // namespace KeyFileText
