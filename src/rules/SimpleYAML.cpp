/*
 * Turns the text of a rule pack into a tree of Node values, and such a tree into JSON. parse cuts
 * the text into lines, drops comments and blank lines, and gives the rest to a Reader. Its
 * parseMapping and parseSequence reach deeper lines through nestedBlock, which calls one of them
 * again. They share one position in the line list, and each moves it past a line before looking
 * for a block beneath. parseScalar and parseInlineList turn the text of single values into nodes.
 * A structural error throws YAMLError, so no partial tree is returned.
 */
#include "rules/SimpleYAML.h"

#include <QJsonArray>
#include <QJsonObject>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace SimpleYAML {

// ---- Node ------------------------------------------------------------------

Node Node::makeBool(bool value)
{
    // A default Node is null. Each factory sets the kind and the one field that belongs to it,
    // which is why comparison and conversion read just the field the kind names.
    Node n;
    n.m_kind = Kind::boolean;
    n.m_bool = value;
    return n;
}

Node Node::makeInteger(qint64 value)
{
    Node n;
    n.m_kind = Kind::integer;
    n.m_integer = value;
    return n;
}

Node Node::makeNumber(double value)
{
    Node n;
    n.m_kind = Kind::number;
    n.m_number = value;
    return n;
}

Node Node::makeText(const QString &value)
{
    Node n;
    n.m_kind = Kind::text;
    n.m_text = value;
    return n;
}

Node Node::makeSequence(const QList<Node> &items)
{
    Node n;
    n.m_kind = Kind::sequence;
    n.m_items = items;
    return n;
}

Node Node::makeMapping(const QHash<QString, Node> &entries)
{
    Node n;
    n.m_kind = Kind::mapping;
    n.m_entries = entries;
    return n;
}

// Kinds are compared first, so the integer 1 and the number 1.0 are different nodes. Sequences and
// mappings come back to this operator for their children.
bool Node::operator==(const Node &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::null: return true;
    case Kind::boolean: return m_bool == other.m_bool;
    case Kind::integer: return m_integer == other.m_integer;
    case Kind::number:
        return m_number == other.m_number || (std::isnan(m_number) && std::isnan(other.m_number));
    case Kind::text: return m_text == other.m_text;
    case Kind::sequence: return m_items == other.m_items;
    case Kind::mapping: return m_entries == other.m_entries;
    }
    return false;
}

std::optional<QJsonValue> Node::toJson() const
{
    // A document converts only as a whole object or array.
    if (m_kind != Kind::mapping && m_kind != Kind::sequence)
        return std::nullopt;
    return toJsonValue();
}

// Unlike toJson this accepts scalars, as it runs on each child. One child without a JSON form
// makes its parent give none too, and so on up to the root.
std::optional<QJsonValue> Node::toJsonValue() const
{
    switch (m_kind) {
    case Kind::null: return QJsonValue(QJsonValue::Null);
    case Kind::boolean: return QJsonValue(m_bool);
    case Kind::integer: return QJsonValue(m_integer);
    case Kind::number:
        // JSON cannot express infinity or NaN. Plain "inf", "nan" and "1e999" get this far because
        // strtod accepts them, so a pack that means the words must quote them.
        if (!std::isfinite(m_number))
            return std::nullopt;
        return QJsonValue(m_number);
    case Kind::text: return QJsonValue(m_text);
    case Kind::sequence: {
        QJsonArray array;
        for (const Node &item : m_items) {
            const auto value = item.toJsonValue();
            if (!value)
                return std::nullopt;
            array.append(*value);
        }
        return QJsonValue(array);
    }
    case Kind::mapping: {
        QJsonObject object;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            const auto value = it.value().toJsonValue();
            if (!value)
                return std::nullopt;
            object.insert(it.key(), *value);
        }
        return QJsonValue(object);
    }
    }
    return std::nullopt;
}

// ---- Errors ----------------------------------------------------------------

static QString describe(YAMLError::Kind kind, const QString &line)
{
    // The line is shown as the Reader holds it, with its comment removed and, for expectedColon,
    // trimmed. It can therefore differ from the text in the file.
    switch (kind) {
    case YAMLError::Kind::unexpectedIndent: return QStringLiteral("Unexpected indent: ") + line;
    case YAMLError::Kind::expectedColon: return QStringLiteral("Expected colon: ") + line;
    case YAMLError::Kind::nestedTooDeeply: return QStringLiteral("Nested too deeply: ") + line;
    }
    return line;
}

// The base class is built before m_kind and m_line, so its message has to come from the
// parameters.
YAMLError::YAMLError(Kind kind, const QString &line)
    : std::runtime_error(describe(kind, line).toStdString())
    , m_kind(kind)
    , m_line(line)
{
}

QString YAMLError::errorDescription() const { return describe(m_kind, m_line); }

// ---- Lines -----------------------------------------------------------------

static bool isSpaceSeparator(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, and needs its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceSeparator(text.at(start)))
        ++start;
    while (end > start && isSpaceSeparator(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A carriage return followed by a line feed counts as two breaks. The empty line between them is
// dropped in parse.
static bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// Quotes are tracked so that a "#" inside them survives: reason: "a # b" # c keeps everything up
// to the second "#". Outside quotes no space is needed before the sign, so a#b becomes a. An
// apostrophe in plain text opens a quote as well, and a "#" after it on that line is then kept.
QString stripComment(const QString &line)
{
    bool inSingle = false;
    bool inDouble = false;
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        if (c == QLatin1Char('\'') && !inDouble)
            inSingle = !inSingle;
        else if (c == QLatin1Char('"') && !inSingle)
            inDouble = !inDouble;
        else if (c == QLatin1Char('#') && !inSingle && !inDouble)
            break;
        out.append(c);
    }
    return out;
}

// Only spaces count. A line that starts with a tab has indentation 0, and trimming later removes
// the tab without any error.
int indentation(const QString &line)
{
    int count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' '))
        ++count;
    return count;
}

// The space is part of the test, so "-5" is not an item. Neither is a dash alone, because trimming
// has already removed a space after it.
static bool isDashItem(const QString &trimmedLine) { return trimmedLine.startsWith(QLatin1String("- ")); }

// ---- Scalars and inline lists ----------------------------------------------

static std::optional<qint64> parseInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Reached for an empty text or a sign alone, neither of which has digits.
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative side so that the smallest value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Checks before multiplying, as signed overflow is undefined. The division rounds towards
        // zero, which gives the exact limit: with value -922337203685477580 the digit 8 still fits
        // and yields the smallest qint64, while the digit 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The smallest value has no positive counterpart, so 9223372036854775808 is refused here
        // and parseScalar goes on to read it as a double.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

// strtod in the C locale, accepted only when it consumes the whole text.
static std::optional<double> parseDouble(const QString &text)
{
    // Made once and kept for the life of the program. A fixed locale keeps "." as the decimal
    // point whatever the user's settings are.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || !cLocale)
        return std::nullopt;
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double value = strtod_l(begin, &end, cLocale);
    // "1.2.3" stops at the second point and stays text. Hexadecimal passes: "0x10" becomes the
    // number 16.
    if (end == begin || end != begin + bytes.size())
        return std::nullopt;
    return value;
}

// The order of the tests decides the type. Quotes come first, so "true" or "12" in quotes stays
// text; integers come before doubles, so 1 is an integer and 1.0 a number. Whatever matches
// nothing is text, including an empty string.
Node parseScalar(const QString &raw)
{
    const QString text = trimmed(raw);
    if (!text.isEmpty()) {
        const QChar first = text.front();
        const QChar last = text.back();
        if ((first == QLatin1Char('"') && last == QLatin1Char('"'))
            || (first == QLatin1Char('\'') && last == QLatin1Char('\''))) {
            // A single quote character is both first and last and gives empty text. Backslashes
            // inside quotes stay as they are.
            return Node::makeText(text.size() < 2 ? QString() : text.mid(1, text.size() - 2));
        }
    }
    if (text == QLatin1String("true"))
        return Node::makeBool(true);
    if (text == QLatin1String("false"))
        return Node::makeBool(false);
    if (text == QLatin1String("null") || text == QLatin1String("~"))
        return Node();
    if (const auto integer = parseInteger(text))
        return Node::makeInteger(*integer);
    if (const auto number = parseDouble(text))
        return Node::makeNumber(*number);
    return Node::makeText(text);
}

Node parseInlineList(const QString &text)
{
    // The outer two characters go whatever they are: a list value of a
    // sequence item need not end with "]".
    const QString inner = trimmed(text.size() < 2 ? QString() : text.mid(1, text.size() - 2));
    Node list = Node::makeSequence();
    if (inner.isEmpty())
        return list;
    // The split knows nothing of quotes, so an item cannot contain a comma. Empty pieces are
    // skipped but blank ones are not: [a,,b] has two items, while [a, ,b] has three, the middle
    // one empty text.
    for (const QString &piece : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(parseScalar(piece));
    return list;
}

// ---- Blocks ----------------------------------------------------------------

namespace {

// A cursor over the lines that parse has prepared, none of them blank. It holds a reference, so
// the list must outlive it.
struct Reader {
    const QStringList &lines;
    qsizetype position = 0;
    int depth = 0; // blocks open around the one being read

    bool atEnd() const { return position >= lines.size(); }

    // The trimmed line at the position when it belongs to a block of this
    // indentation; none at the end or when the line is less indented. A
    // deeper line is an error: nothing opened a nested block for it.
    std::optional<QString> lineOfBlock(int indent) const
    {
        if (atEnd())
            return std::nullopt;
        const QString &line = lines.at(position);
        const int lineIndent = indentation(line);
        if (lineIndent < indent)
            return std::nullopt;
        if (lineIndent > indent)
            throw YAMLError(YAMLError::Kind::unexpectedIndent, line);
        return trimmed(line);
    }

    // A value whose text was empty: a deeper next line opens a nested block
    // at that line's own indentation.
    std::optional<Node> nestedBlock(int parentIndent)
    {
        if (atEnd())
            return std::nullopt;
        const QString &next = lines.at(position);
        const int nextIndent = indentation(next);
        // A block must be indented deeper than its parent. A list whose dashes stand in the same
        // column as its key is not attached, and the key stays null.
        if (nextIndent <= parentIndent)
            return std::nullopt;
        // The top-level block is not counted, so 512 blocks may be nested below it and the next
        // one throws.
        if (depth >= kMaximumDepth)
            throw YAMLError(YAMLError::Kind::nestedTooDeeply, next);
        ++depth;
        // The first line fixes the column for the whole block, so any step width works. If a child
        // starts at 4 below a parent at 0 and the next line stands at 2, the child block ends and
        // the parent reports an unexpected indent.
        Node block = isDashItem(trimmed(next)) ? parseSequence(nextIndent) : parseMapping(nextIndent);
        --depth;
        return block;
    }

    Node parseMapping(int indent)
    {
        Node mapping = Node::makeMapping();
        while (const auto line = lineOfBlock(indent)) {
            const QString &text = *line;
            // The position stays on the dash line. An enclosing block then finds it deeper than
            // its own lines and throws; at the top level parsing simply ends.
            if (isDashItem(text))
                break;
            // The first colon divides the line, so a value may contain more of them but a key may
            // not, even in quotes. No space is needed after it, and quotes around a key stay part
            // of the key.
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            if (colon < 0)
                throw YAMLError(YAMLError::Kind::expectedColon, text);
            const QString key = trimmed(text.left(colon));
            const QString valueText = trimmed(text.mid(colon + 1));
            // Must come before nestedBlock, which examines the line at the position and would
            // otherwise see this one again.
            ++position;

            Node value;
            // A key with neither text nor a deeper block keeps the null node. When there is text,
            // deeper lines below are left alone and raise an unexpected indent on the next pass.
            if (!valueText.isEmpty()) {
                // Both brackets are required, so an unclosed "[a, b" becomes plain text.
                if (valueText.startsWith(QLatin1Char('[')) && valueText.endsWith(QLatin1Char(']')))
                    value = parseInlineList(valueText);
                else
                    value = parseScalar(valueText);
            } else if (auto nested = nestedBlock(indent)) {
                value = *nested;
            }
            mapping.insert(key, value);
        }
        return mapping;
    }

    Node parseSequence(int indent)
    {
        Node sequence = Node::makeSequence();
        while (const auto line = lineOfBlock(indent)) {
            const QString &text = *line;
            if (!isDashItem(text))
                break;
            const QString item = trimmed(text.mid(2));
            ++position;

            // Quotes protect a colon: - "a: b" is one text, while - a:b is a mapping with the key
            // a. An item that starts with a bracket becomes text, not a list.
            const bool quotedOrList = item.startsWith(QLatin1Char('[')) || item.startsWith(QLatin1Char('\''))
                || item.startsWith(QLatin1Char('"'));
            const qsizetype colon = item.indexOf(QLatin1Char(':'));
            if (colon < 0 || quotedOrList) {
                // A scalar item; deeper lines below it are not attached and
                // fail on the next pass.
                sequence.append(parseScalar(item));
                continue;
            }

            const QString key = trimmed(item.left(colon));
            const QString valueText = trimmed(item.mid(colon + 1));
            Node value;
            if (valueText.startsWith(QLatin1Char('[')))
                value = parseInlineList(valueText);
            else if (!valueText.isEmpty())
                value = parseScalar(valueText);
            Node entry = Node::makeMapping();
            entry.insert(key, value);
            // Depth is measured from the dash, not from the key after it. With "- id: x" at column
            // 2, a "category: y" at column 4 joins the same mapping. Below "- match:" the deeper
            // keys land beside match, which itself stays null.
            if (auto nested = nestedBlock(indent)) {
                // A nested mapping continues the item (its keys win); a
                // nested sequence is read and dropped.
                if (nested->kind() == Node::Kind::mapping) {
                    const auto &entries = nested->entries();
                    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                        entry.insert(it.key(), it.value());
                }
            }
            sequence.append(entry);
        }
        return sequence;
    }
};

} // namespace

Node parse(const QString &text)
{
    QStringList lines;
    QString current;
    const auto flush = [&] {
        // Comments go before the blank test, so a line holding just a comment vanishes and its
        // indentation cannot end a block. The stored line keeps its leading spaces because the
        // Reader measures them.
        const QString stripped = stripComment(current);
        if (!trimmed(stripped).isEmpty())
            lines.append(stripped);
        current.clear();
    };
    for (const QChar c : text) {
        if (isLineBreak(c))
            flush();
        else
            current.append(c);
    }
    // Adds a last line that has no break after it. If the text ends in a break, current is empty
    // and nothing is added.
    flush();

    if (lines.isEmpty())
        return Node();
    Reader reader{lines};
    const QString &first = lines.first();
    // The top-level block may start at any column. If its first line stands at 2, a later line at
    // 0 ends the block.
    const int indent = indentation(first);
    // Lines left after the top-level block are ignored.
    if (isDashItem(trimmed(first)))
        return reader.parseSequence(indent);
    return reader.parseMapping(indent);
}

} // namespace SimpleYAML
