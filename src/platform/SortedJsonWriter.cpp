/*
 * Turns a JSON tree into bytes by recursive descent: `value` picks the form by type, and the array
 * and object writers call it again one level deeper. All of them append to one buffer, so the
 * order of the calls is the order of the text.
 */
#include "platform/SortedJsonWriter.h"

#include "platform/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kIndent = 2;

class Writer {
public:
    // Grows over the whole walk and is never cleared, so each document needs a Writer of its own.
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
    // Depth counts the enclosing containers: at depth 2 the line starts with 4 blanks.
    void newline(int depth)
    {
        out += '\n';
        out += QByteArray(depth * kIndent, ' ');
    }

    void number(const QJsonValue &v)
    {
        // Integers are held as 64-bit integers and written exactly.
        constexpr qint64 notInteger = std::numeric_limits<qint64>::min();
        // Gives the marker back for a number that is no 64-bit integer, such as 1.5. The second
        // test below tells that apart from a true -2^63, which equals the marker.
        const qint64 integer = v.toInteger(notInteger);
        if (integer != notInteger || v.toDouble() == double(notInteger)) {
            out += QByteArray::number(integer);
            return;
        }
        const double d = v.toDouble();
        // 17 significant digits bring back the same double when read, so 0.1 is written as
        // 0.10000000000000001. JSON has no infinity or NaN; they become null.
        out += std::isfinite(d) ? QByteArray::number(d, 'g', 17) : QByteArray("null");
    }

    void string(const QString &text) { JsonText::appendString(out, text, JsonText::Slash::escaped); }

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
        // Back at the container's own depth, so the closing bracket lines up with the line that
        // opened it.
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
