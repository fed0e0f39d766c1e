#include "platform/JsonText.h"

#include <QString>

namespace {

void appendEscaped(QByteArray &out, QStringView run, JsonText::Slash slash)
{
    static const char hex[] = "0123456789abcdef";
    for (const char byte : run.toUtf8()) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could test as below 0x20
        // and be escaped as control characters.
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += slash == JsonText::Slash::escaped ? "\\/" : "/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += char(c);
            }
        }
    }
}

} // namespace

namespace JsonText {

void appendString(QByteArray &out, QStringView text, Slash slash)
{
    out += '"';
    // Text runs between unpaired surrogates, which have no UTF-8 form and
    // are written as their escapes.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair stays in the run; skipping its second half keeps that from being taken for
        // a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate())
            continue;
        appendEscaped(out, text.mid(runStart, i - runStart), slash);
        out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        runStart = i + 1;
    }
    appendEscaped(out, text.mid(runStart), slash);
    out += '"';
}

} // namespace JsonText
