#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>

// Binary property lists put together by hand for tests.

inline QByteArray bigEndian(quint64 value, int width)
{
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char(value & 0xFF);
        value >>= 8;
    }
    return out;
}

// A binary property list put together by hand: the encoded objects, the
// offset table and the trailer, with every trailer field open to damage.
struct BinaryBuilder {
    QList<QByteArray> objects;
    int offsetSize = 1;
    int refSize = 1;
    quint64 top = 0;
    std::optional<quint64> count;
    std::optional<quint64> tableOffset;
    QHash<int, quint64> offsetOverrides;

    QByteArray ref(quint64 index) const { return bigEndian(index, refSize); }

    QByteArray bytes() const
    {
        QByteArray out = "bplist00";
        QList<quint64> offsets;
        for (const QByteArray &object : objects) {
            offsets.append(quint64(out.size()));
            out += object;
        }
        const quint64 table = quint64(out.size());
        for (int i = 0; i < offsets.size(); ++i)
            out += bigEndian(offsetOverrides.value(i, offsets[i]), offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        out += bigEndian(count.value_or(quint64(objects.size())), 8);
        out += bigEndian(top, 8);
        out += bigEndian(tableOffset.value_or(table), 8);
        return out;
    }
};

inline QByteArray asciiObject(const QByteArray &text)
{
    if (text.size() < 15)
        return char(0x50 | text.size()) + text;
    return QByteArray("\x5F\x13", 2) + bigEndian(quint64(text.size()), 8) + text;
}
