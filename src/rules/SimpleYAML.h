#pragma once
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The reader of our rule packs: a small, indentation-based subset of YAML
// (block mappings, block sequences, inline lists, plain and quoted scalars,
// "#" comments). No flow mappings, anchors, tags, multi-line scalars,
// escapes or multiple documents. Several inputs deliberately give a
// different tree than full YAML would; the packs are written for this
// reader, not the other way round.
namespace SimpleYAML {

// One value of the tree. Mappings keep no key order; a repeated key keeps
// the value assigned last.
class Node {
public:
    enum class Kind { null, boolean, integer, number, text, sequence, mapping };

    Node() = default;
    static Node makeBool(bool value);
    static Node makeInteger(qint64 value);
    static Node makeNumber(double value);
    static Node makeText(const QString &value);
    static Node makeSequence(const QList<Node> &items = {});
    static Node makeMapping(const QHash<QString, Node> &entries = {});

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::null; }
    bool boolValue() const { return m_bool; }
    qint64 integerValue() const { return m_integer; }
    double numberValue() const { return m_number; }
    const QString &textValue() const { return m_text; }
    const QList<Node> &items() const { return m_items; }
    const QHash<QString, Node> &entries() const { return m_entries; }
    // The entry under `key` (null when there is none).
    Node value(const QString &key) const { return m_entries.value(key); }

    void append(const Node &item) { m_items.append(item); }
    void insert(const QString &key, const Node &value) { m_entries.insert(key, value); }

    // The JSON form: mapping → object, sequence → array, the scalars as
    // themselves. None when the tree has no JSON form: a non-finite number
    // anywhere, or a document that is not a mapping or a sequence (an empty
    // document is null).
    std::optional<QJsonValue> toJson() const;

    // Numbers compare by value (NaN equals NaN here, so trees compare as
    // written).
    bool operator==(const Node &other) const;

private:
    std::optional<QJsonValue> toJsonValue() const;

    Kind m_kind = Kind::null;
    bool m_bool = false;
    qint64 m_integer = 0;
    double m_number = 0;
    QString m_text;
    QList<Node> m_items;
    QHash<QString, Node> m_entries;
};

// The ways a pack can be malformed. Each carries the offending line;
// `what()` is the message shown to the user.
class YAMLError : public std::runtime_error {
public:
    enum class Kind { unexpectedIndent, expectedColon, nestedTooDeeply };

    YAMLError(Kind kind, const QString &line);
    Kind kind() const { return m_kind; }
    const QString &line() const { return m_line; }
    // "Unexpected indent: ", "Expected colon: " or "Nested too deeply: "
    // followed by the line.
    QString errorDescription() const;

private:
    Kind m_kind;
    QString m_line;
};

// Blocks nested deeper than this fail with `nestedTooDeeply` (at the line
// that opens the first block too many) instead of exhausting the stack.
inline constexpr int kMaximumDepth = 512;

// The only entry point. Throws YAMLError.
Node parse(const QString &text);

// The steps of the reader, exposed for the tests of their edge cases.
QString stripComment(const QString &line);
int indentation(const QString &line);
Node parseInlineList(const QString &text);
Node parseScalar(const QString &text);
// Trimmed of spaces, tabs and the other Unicode space separators.
QString trimmed(const QString &text);

} // namespace SimpleYAML
