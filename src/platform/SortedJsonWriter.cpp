#include "platform/SortedJsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kIndent = 2;

class Writer {
public:
    QByteArray out;

    void value(const QJsonValue &v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out += "null";
            break;
        case QJsonValue::Bool:
            out += v.toBool() ? "true" : "false";
            break;
        case QJsonValue::Double:
            number(v);
            break;
        case QJsonValue::String:
            string(v.toString());
            break;
        case QJsonValue::Array:
            array(v.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(v.toObject(), depth);
            break;
        }
    }

private:
    void newline(int depth)
    {
        out += '\n';
        out += QByteArray(depth * kIndent, ' ');
    }

    void number(const QJsonValue &v)
    {
        // Integers are held as 64-bit integers and written exactly.
        constexpr qint64 notInteger = std::numeric_limits<qint64>::min();
        const qint64 integer = v.toInteger(notInteger);
        if (integer != notInteger || v.toDouble() == double(notInteger)) {
            out += QByteArray::number(integer);
            return;
        }
        const double d = v.toDouble();
        out += std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArray("null");
    }

    void string(const QString &text)
    {
        out += '"';
        // Text runs between unpaired surrogates, which have no UTF-8 form
        // and are written as their escapes.
        qsizetype runStart = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (!c.isSurrogate())
                continue;
            utf8(QStringView(text).mid(runStart, i - runStart));
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
            runStart = i + 1;
        }
        utf8(QStringView(text).mid(runStart));
        out += '"';
    }

    void utf8(QStringView text)
    {
        for (const char byte : text.toUtf8()) {
            const auto c = static_cast<unsigned char>(byte);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
        }
    }

    void array(const QJsonArray &a, int depth)
    {
        if (a.isEmpty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(depth + 1);
            value(a.at(i), depth + 1);
        }
        newline(depth);
        out += ']';
    }

    void object(const QJsonObject &o, int depth)
    {
        if (o.isEmpty()) {
            out += "{}";
            return;
        }
        QStringList keys = o.keys();
        // Ascending by UTF-16 code units, whatever order the object keeps.
        std::sort(keys.begin(), keys.end());
        out += '{';
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += ',';
            newline(depth + 1);
            string(keys.at(i));
            out += " : ";
            value(o.value(keys.at(i)), depth + 1);
        }
        newline(depth);
        out += '}';
    }
};

} // namespace

namespace SortedJsonWriter {

QByteArray write(const QJsonValue &value)
{
    Writer writer;
    writer.value(value, 0);
    return writer.out;
}

} // namespace SortedJsonWriter
