/*
 * Turns the bytes of a property list into a tree of QVariants. `read` looks at the leading bytes
 * and hands the input to one of two recursive decoders: the binary one jumps between objects
 * through the offset table, the XML one walks a token stream forwards. In both, a failed check
 * records its message and returns false, and that false travels up unchanged until `parse` turns
 * it into nullopt. A decoder object carries the state of a single parse, so `read` makes a new one
 * for each call.
 */
#include "platform/PropertyList.h"

#include "platform/BoundedFile.h"
#include "platform/Json.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Deeper nesting than any real property list; keeps the recursion far from
// the end of the stack on hostile input.
constexpr int kMaxDepth = 512;

// Dates are seconds since 2001-01-01 UTC in both forms.
std::optional<QDateTime> referenceDate(double seconds)
{
    const QDateTime date = Json::fromReferenceSeconds(seconds);
    // decodeAt reports the nullopt as "date out of range", so an invalid QDateTime never reaches
    // the resulting tree.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// The binary form: a "bplist00" header, the objects, a table of object
// offsets and a 32-byte trailer that says where the table is and how wide
// its entries and the object references are. Every offset, reference and
// count is checked against the bytes actually present before it is used, so
// a damaged or hostile file fails instead of reading out of bounds; objects
// are decoded once and shared, so references that fan out cannot multiply
// the work, and a reference back into an object being decoded is a cycle.
class BinaryPlist {
public:
    // Borrows the buffer instead of copying it: `bytes` must outlive this object and stay
    // unchanged until `parse` has returned.
    explicit BinaryPlist(const QByteArray &bytes)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(quint64(bytes.size()))
    {
    }

    // readTrailer must succeed first, because `object` relies on the sizes, count and table offset
    // it has checked. `error` may be null and is left alone on success.
    std::optional<QVariant> parse(QString *error)
    {
        QVariant top;
        if (!readTrailer() || !object(m_top, 0, &top)) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return top;
    }

private:
    static constexpr quint64 kHeaderSize = 8;
    static constexpr quint64 kTrailerSize = 32;

    // Returns false so that a check can end in `return fail(...)`. Callers pass that false on
    // without calling fail again, so the message of the innermost failure survives.
    bool fail(const char *message)
    {
        m_error = QStringLiteral("Malformed binary property list: %1.").arg(QLatin1String(message));
        return false;
    }

    // Big-endian unsigned value of `n` (1–8) bytes at `pos`; callers check the range.
    quint64 bigEndian(quint64 pos, quint64 n) const
    {
        // The bytes 0x01 0x2C give 1, then 1 * 256 + 44 = 300. Eight bytes fill the result
        // exactly; a ninth would push the first one out.
        quint64 v = 0;
        for (quint64 i = 0; i < n; ++i)
            v = (v << 8) | m_data[pos + i];
        return v;
    }

    // Fills the layout fields and establishes the bounds the later arithmetic relies on. The order
    // matters: each check makes the subtraction or division in the next ones well defined.
    bool readTrailer()
    {
        // The least accepted is 8 + 1 + 32 = 41 bytes. Below the trailer size the unsigned
        // subtraction that follows would wrap to a huge position.
        if (m_size < kHeaderSize + 1 + kTrailerSize)
            return fail("too short");
        const quint64 trailer = m_size - kTrailerSize;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        m_count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        // A size of zero would make the divisions here and in `payload` divide by zero; more than
        // 8 bytes would not fit the quint64 that bigEndian builds.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail("invalid offset or reference size");
        if (m_count == 0 || m_top >= m_count)
            return fail("invalid object count or top object");
        // Leaves at least one byte for objects between header and table, and keeps `trailer -
        // m_tableOffset` from wrapping.
        if (m_tableOffset <= kHeaderSize || m_tableOffset >= trailer)
            return fail("offset table out of range");
        // Divides instead of multiplying, since a huge count times the entry size could wrap and
        // pass. A 20-byte table with 2-byte entries admits at most 10 objects.
        if (m_count > (trailer - m_tableOffset) / m_offsetSize)
            return fail("offset table runs past the trailer");
        return true;
    }

    // Resolves an object number to its value: from the cache if it was decoded before, otherwise
    // through its offset table entry. Containers come back here for their elements with `depth +
    // 1`.
    bool object(quint64 ref, int depth, QVariant *out)
    {
        if (ref >= m_count)
            return fail("object reference out of range");
        if (const auto it = m_decoded.constFind(ref); it != m_decoded.constEnd()) {
            *out = *it;
            return true;
        }
        // m_active holds the objects between the top one and this one. If array 1 contains array 2
        // and that refers to 1 again, 1 is still in the set and the parse fails instead of
        // recursing on.
        if (m_active.contains(ref))
            return fail("object refers to itself");
        if (depth > kMaxDepth)
            return fail("nested too deeply");
        // With 2-byte entries, object 3 has its offset at table + 6. The read stays inside the
        // table because ref < m_count and readTrailer has measured the table against m_count.
        const quint64 offset = bigEndian(m_tableOffset + ref * m_offsetSize, m_offsetSize);
        // decodeAt depends on this range: it reads the marker at `offset` unchecked and subtracts
        // `offset` from m_tableOffset.
        if (offset < kHeaderSize || offset >= m_tableOffset)
            return fail("object offset out of range");
        // An object counts as active only while its own contents are decoded. Removing it
        // afterwards lets siblings refer to the same object without being taken for a cycle.
        m_active.insert(ref);
        const bool ok = decodeAt(offset, depth, out);
        m_active.remove(ref);
        if (ok)
            m_decoded.insert(ref, *out);
        return ok;
    }

    // The element count of a variable-length object (in the marker's low
    // nibble, or in an integer object after it when the nibble is 0xF) and
    // where its payload starts; the payload of `count * unit` bytes must end
    // before the offset table.
    bool payload(quint64 offset, int info, quint64 unit, quint64 *count, quint64 *start)
    {
        quint64 pos = offset + 1;
        quint64 n = quint64(info);
        // The bytes 0x5F 0x10 0x14 start a string of 20 characters: nibble 0xF says a length
        // follows, 0x10 announces a one-byte integer, 0x14 is 20, and the payload starts three
        // bytes after `offset`.
        if (info == 0xF) {
            if (pos >= m_tableOffset)
                return fail("truncated length");
            const uchar marker = m_data[pos];
            if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
                return fail("invalid length");
            const quint64 width = quint64(1) << (marker & 0xF);
            if (width > m_tableOffset - pos - 1)
                return fail("truncated length");
            n = bigEndian(pos + 1, width);
            pos += 1 + width;
        }
        // `pos` is at most m_tableOffset here and `unit` at least 1. Dividing avoids overflow in
        // `count * unit`: 10 bytes left with a unit of 2 admit 5 elements. This also limits what
        // callers allocate to the size of the input.
        if (n > (m_tableOffset - pos) / unit)
            return fail("object runs past the end of the data");
        *count = n;
        *start = pos;
        return true;
    }

    // The marker's high nibble selects the type; the low nibble is a value, a width exponent or a
    // length. `offset` must lie between header and table, as `object` ensures. `out` is written
    // only on success.
    bool decodeAt(quint64 offset, int depth, QVariant *out)
    {
        const uchar marker = m_data[offset];
        const int type = marker >> 4;
        const int info = marker & 0xF;
        const quint64 after = m_tableOffset - offset - 1; // bytes between the marker and the table
        quint64 count = 0, start = 0;
        switch (type) {
        case 0x0:
            if (info == 0x8 || info == 0x9) {
                *out = info == 0x9;
                return true;
            }
            return fail("unsupported null or fill object");
        case 0x1: {
            // The width is 2 to the power of `info`: 0 means one byte, 3 means eight and 4 means
            // sixteen.
            if (info > 4)
                return fail("invalid integer width");
            const quint64 width = quint64(1) << info;
            if (width > after)
                return fail("truncated integer");
            // One byte 0xFF therefore reads as 255, while eight bytes of 0xFF read as -1.
            if (width <= 8) {
                // 1, 2 and 4 bytes are unsigned; 8 bytes are two's complement.
                *out = qint64(bigEndian(offset + 1, width));
                return true;
            }
            const quint64 high = bigEndian(offset + 1, 8);
            const quint64 low = bigEndian(offset + 9, 8);
            const quint64 signBit = quint64(1) << 63;
            // A 16-byte integer is accepted only if its upper half merely extends the sign of the
            // lower. Upper 0 with lower 5 gives 5; upper 0 with lower 2^63 fails, since qint64
            // would turn it negative.
            if ((high == 0 && (low & signBit) == 0) || (high == ~quint64(0) && (low & signBit) != 0)) {
                *out = qint64(low);
                return true;
            }
            return fail("integer out of range");
        }
        case 0x2:
        case 0x3: {
            // Dates share the code for reals but must be 8-byte doubles.
            if (type == 0x3 && info != 3)
                return fail("invalid date");
            if (info != 2 && info != 3)
                return fail("invalid real width");
            const quint64 width = quint64(1) << info;
            if (width > after)
                return fail("truncated number");
            double value = 0;
            if (width == 4) {
                const quint32 bits = quint32(bigEndian(offset + 1, 4));
                float f = 0;
                // bigEndian has already put the bits in native order, so copying them unchanged
                // gives the number: 0x3FC00000 becomes 1.5. A plain conversion would yield the
                // integer's value instead.
                std::memcpy(&f, &bits, sizeof f);
                value = f;
            } else {
                const quint64 bits = bigEndian(offset + 1, 8);
                std::memcpy(&value, &bits, sizeof value);
            }
            if (type == 0x2) {
                *out = value;
                return true;
            }
            const auto date = referenceDate(value);
            if (!date)
                return fail("date out of range");
            *out = *date;
            return true;
        }
        case 0x4:
            if (!payload(offset, info, 1, &count, &start))
                return false;
            *out = QByteArray(reinterpret_cast<const char *>(m_data + start), qsizetype(count));
            return true;
        case 0x5:
            // Bytes above 0x7F are not rejected: Latin-1 maps them to U+0080 through U+00FF.
            if (!payload(offset, info, 1, &count, &start))
                return false;
            *out = QString::fromLatin1(reinterpret_cast<const char *>(m_data + start), qsizetype(count));
            return true;
        case 0x6: {
            // The count is in UTF-16 units, two bytes each, so a character outside the basic plane
            // counts twice.
            if (!payload(offset, info, 2, &count, &start))
                return false;
            QString text(qsizetype(count), Qt::Uninitialized);
            for (quint64 i = 0; i < count; ++i)
                text[qsizetype(i)] = QChar(char16_t(bigEndian(start + 2 * i, 2)));
            *out = text;
            return true;
        }
        case 0xA: {
            if (!payload(offset, info, m_refSize, &count, &start))
                return false;
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                QVariant element;
                if (!object(bigEndian(start + i * m_refSize, m_refSize), depth + 1, &element))
                    return false;
                list.append(element);
            }
            *out = list;
            return true;
        }
        case 0xD: {
            // All the key references, then all the value references.
            if (!payload(offset, info, 2 * m_refSize, &count, &start))
                return false;
            QVariantMap map;
            // With two pairs and 1-byte references, the keys are at start and start + 1, their
            // values at start + 2 and start + 3. Hence the `count + i` below.
            for (quint64 i = 0; i < count; ++i) {
                QVariant key, value;
                if (!object(bigEndian(start + i * m_refSize, m_refSize), depth + 1, &key))
                    return false;
                if (key.typeId() != QMetaType::QString)
                    return fail("dictionary key is not a string");
                if (!object(bigEndian(start + (count + i) * m_refSize, m_refSize), depth + 1, &value))
                    return false;
                // A repeated key replaces the earlier value, so the last one wins; the XML form
                // does the same.
                map.insert(key.toString(), value);
            }
            *out = map;
            return true;
        }
        // An unknown type ends the whole parse, because leaving it out would return a partial
        // value.
        default:
            return fail("unsupported object type");
        }
    }

    const uchar *m_data;
    quint64 m_size;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    // Also the end of the object area: markers and payloads must lie before it.
    quint64 m_tableOffset = 0;
    // Finished objects by number, filled only on success.
    QHash<quint64, QVariant> m_decoded;
    QSet<quint64> m_active;
    QString m_error;
};

// The XML form, read in one forward pass. Each successful call of `value` starts on a start tag
// and leaves the reader on the matching end tag, which is what lets the loops in containers find
// the next sibling.
class XmlPlist {
public:
    explicit XmlPlist(const QByteArray &bytes) : m_xml(bytes) {}

    std::optional<QVariant> parse(QString *error)
    {
        QVariant top;
        const bool ok = parseDocument(&top);
        if (!ok) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return top;
    }

private:
    // An error of the reader itself takes precedence over `message`. That is why callers that have
    // just seen hasError() pass an empty text, and why a cut-off file reports the reader's reason
    // and line instead of, say, "no value".
    bool fail(const QString &message)
    {
        if (m_xml.hasError())
            m_error = QStringLiteral("Malformed XML property list: %1 (line %2).")
                          .arg(m_xml.errorString())
                          .arg(m_xml.lineNumber());
        else
            m_error = QStringLiteral("Malformed XML property list: %1.").arg(message);
        return false;
    }

    bool parseDocument(QVariant *out)
    {
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("no root element"));
        if (m_xml.name() != u"plist")
            return fail(QStringLiteral("the root element is not <plist>"));
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("no value"));
        if (!value(0, out))
            return false;
        // False means either </plist> or a reader error; the check after the loop below tells them
        // apart.
        if (m_xml.readNextStartElement())
            return fail(QStringLiteral("more than one top-level value"));
        // Read to the end so that damage after </plist> is noticed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return fail(QString());
        return true;
    }

    // Reads the element the reader stands on (its start tag) up to its end tag.
    bool value(int depth, QVariant *out)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("nested too deeply"));
        // Copied because name() is only a view into the reader, and the name is still compared
        // after the reader has moved on.
        const QString name = m_xml.name().toString();
        if (name == u"dict") {
            QVariantMap map;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != u"key")
                    return fail(QStringLiteral("expected <key> in <dict>"));
                const QString key = m_xml.readElementText();
                if (m_xml.hasError())
                    return fail(QString());
                // In `<key>a</key></dict>` the next tag is an end tag, so this returns false and
                // the key is reported.
                if (!m_xml.readNextStartElement())
                    return fail(QStringLiteral("key \"%1\" has no value").arg(key));
                QVariant element;
                if (!value(depth + 1, &element))
                    return false;
                map.insert(key, element);
            }
            // The loop ends the same way at </dict> and on a reader error. Without this check a
            // truncated dictionary would be returned with the entries read so far.
            if (m_xml.hasError())
                return fail(QString());
            *out = map;
            return true;
        }
        if (name == u"array") {
            QVariantList list;
            while (m_xml.readNextStartElement()) {
                QVariant element;
                if (!value(depth + 1, &element))
                    return false;
                list.append(element);
            }
            // Tells a closed array from a truncated one, as for dictionaries.
            if (m_xml.hasError())
                return fail(QString());
            *out = list;
            return true;
        }
        // From here on elements hold only text. A child element makes readElementText raise a
        // reader error, so it fails before the name is looked at.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return fail(QString());
        // Strings keep their surrounding white space; the numbers, dates and booleans below are
        // trimmed.
        if (name == u"string") {
            *out = text;
            return true;
        }
        if (name == u"true" || name == u"false") {
            if (!text.trimmed().isEmpty())
                return fail(QStringLiteral("<%1> has content").arg(name));
            *out = name == u"true";
            return true;
        }
        if (name == u"integer") {
            const auto v = integer(text.trimmed());
            if (!v)
                return fail(QStringLiteral("invalid integer \"%1\"").arg(text));
            *out = *v;
            return true;
        }
        if (name == u"real") {
            const auto v = real(text.trimmed());
            if (!v)
                return fail(QStringLiteral("invalid real \"%1\"").arg(text));
            *out = *v;
            return true;
        }
        if (name == u"date") {
            QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (!date.isValid())
                return fail(QStringLiteral("invalid date \"%1\"").arg(text));
            // setTimeSpec relabels without moving the clock: 08:00:00 with no zone becomes 08:00
            // UTC. With +02:00 written, the branch is skipped and toUTC gives 06:00.
            if (date.timeSpec() == Qt::LocalTime)
                date.setTimeSpec(Qt::UTC); // no zone written: the format's dates are UTC
            *out = date.toUTC();
            return true;
        }
        if (name == u"data") {
            QByteArray base64;
            base64.reserve(text.size());
            for (const QChar c : text) {
                // Encoded data is usually wrapped over several lines, and the strict decoding
                // below would reject the line breaks.
                if (c.isSpace())
                    continue;
                // Without this the cast to char would drop the high byte: U+0141 would become
                // 0x41, a valid base64 "A".
                if (c.unicode() > 0x7F)
                    return fail(QStringLiteral("invalid <data>"));
                base64.append(char(c.unicode()));
            }
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("invalid <data>"));
            *out = decoded.decoded;
            return true;
        }
        return fail(QStringLiteral("unsupported element <%1>").arg(name));
    }

    static std::optional<qint64> integer(const QString &text)
    {
        QString body = text;
        QString sign;
        if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
            sign = body.left(1);
            body = body.mid(1);
        }
        bool ok = false;
        qint64 v = 0;
        // The sign is split off to find the prefix and put back for the conversion: "-0x1F"
        // becomes "-1F", which is -31. Decimal text is parsed whole, with base 10 stated so that
        // "010" is 10 and not octal.
        if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            v = (sign + body.mid(2)).toLongLong(&ok, 16);
        else
            v = text.toLongLong(&ok, 10);
        // Covers empty text, stray characters and numbers beyond the qint64 range.
        if (!ok)
            return std::nullopt;
        return v;
    }

    static std::optional<double> real(const QString &text)
    {
        const QString lower = text.toLower();
        if (lower == u"nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (lower == u"inf" || lower == u"+inf" || lower == u"infinity" || lower == u"+infinity")
            return std::numeric_limits<double>::infinity();
        if (lower == u"-inf" || lower == u"-infinity")
            return -std::numeric_limits<double>::infinity();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }

    QXmlStreamReader m_xml;
    QString m_error;
};
} // namespace

namespace PropertyList {

// Chooses the decoder by prefix alone: whatever is neither "bplist" nor blank goes to the XML
// reader, which rejects it if it is something else. `error` is written only on failure.
std::optional<QVariant> read(const QByteArray &bytes, QString *error)
{
    if (bytes.startsWith("bplist")) {
        if (!bytes.startsWith("bplist00")) {
            if (error)
                *error = QStringLiteral("Unsupported binary property list version.");
            return std::nullopt;
        }
        return BinaryPlist(bytes).parse(error);
    }
    if (bytes.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("The property list is empty.");
        return std::nullopt;
    }
    return XmlPlist(bytes).parse(error);
}

std::optional<QVariant> readFile(const QString &path, QString *error)
{
    // Links are refused here, so a path that is itself a symbolic link fails even if its target is
    // a good property list.
    const BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kPropertyList, BoundedFile::Links::refuse);
    if (!file.ok()) {
        if (error)
            *error = file.status == BoundedFile::Result::Status::tooLarge
                ? QStringLiteral("The file is too large for a property list.")
                : file.error;
        return std::nullopt;
    }
    // The binary decoder points into file.bytes, which lives until this call has returned; the
    // values it produces hold their own copies.
    return read(file.bytes, error);
}

} // namespace PropertyList
