#include "platform/NativeName.h"

#include <algorithm>

namespace NativeName {
namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte (0x80 … 0xFF)

bool isEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes), 0
// when none starts there: overlong forms, surrogates and code points above
// U+10FFFF are not valid.
int sequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
    }
    return length;
}

// Appends the code point of the valid sequence of `length` bytes at `p`.
void appendDecoded(QString &result, const unsigned char *p, int length)
{
    char32_t point = length == 1 ? p[0] : p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        point = (point << 6) | (p[i] & 0x3F);
    if (point < 0x10000) {
        result.append(QChar(char16_t(point)));
    } else {
        result.append(QChar(QChar::highSurrogate(point)));
        result.append(QChar(QChar::lowSurrogate(point)));
    }
}

} // namespace

// Decoded here rather than by Qt's UTF-8 decoder: that one drops a
// byte-order mark (EF BB BF) at the start of the text, so "\uFEFF3.1.0"
// would read as its sibling "3.1.0".
QString text(const char *bytes, qsizetype size)
{
    if (!bytes)
        return {};
    if (size < 0)
        size = qsizetype(std::char_traits<char>::length(bytes));
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype ascii = 0;
    while (ascii < size && p[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes, size); // the common case, converted in bulk
    QString result = QString::fromLatin1(bytes, ascii);
    result.reserve(size);
    for (qsizetype i = ascii; i < size;) {
        if (const int length = sequenceLength(p + i, size - i)) {
            appendDecoded(result, p + i, length);
            i += length;
        } else {
            result.append(QChar(char16_t(kEscapeBase + p[i])));
            ++i;
        }
    }
    return result;
}

QString text(const QByteArray &bytes) { return text(bytes.constData(), bytes.size()); }

QByteArray bytes(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    const qsizetype size = text.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    qsizetype runStart = 0; // start of the run of ordinary characters not yet appended
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        if (c <= 0xDBFF && i + 1 < size && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            ++i; // a surrogate pair: an ordinary character
            continue;
        }
        if (!isEscape(c))
            return {};
        result.append(QStringView(units + runStart, i - runStart).toUtf8());
        result.append(char(c - kEscapeBase));
        runStart = i + 1;
    }
    result.append(QStringView(units + runStart, size - runStart).toUtf8());
    return result;
}

bool encodes(const QString &text) { return text.isEmpty() || !bytes(text).isEmpty(); }

bool hasUndecodedBytes(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (isEscape(c))
            return true;
    }
    return false;
}

QString readable(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            result.append(text.at(i)).append(text.at(i + 1));
            ++i;
        } else if (isEscape(c)) {
            result.append(QStringLiteral("\\x") + QString::number(int(c - kEscapeBase), 16).toUpper());
        } else if (QChar::isSurrogate(c)) {
            result.append(QChar::ReplacementCharacter); // text from elsewhere, not bytes
        } else {
            result.append(text.at(i));
        }
    }
    return result;
}

} // namespace NativeName
