/*
 * Pins down the YAML subset that SimpleYAML reads, including where it departs from real YAML.
 * Documents go through parse() and single values through parseScalar(), and the resulting Node
 * trees are compared with trees made by the one-letter builders. Further tests check the error
 * kinds and texts, the nesting limit and the conversion to JSON. Many cases record lenient
 * behaviour, such as input that is dropped without an error, so a parser change that looks
 * harmless can break them.
 */
#include "rules/SimpleYAML.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using SimpleYAML::Node;

namespace {

Node T(const char *text) { return Node::makeText(QString::fromUtf8(text)); }
Node I(qint64 value) { return Node::makeInteger(value); }
Node D(double value) { return Node::makeNumber(value); }
Node B(bool value) { return Node::makeBool(value); }
// A default-constructed Node is the null value, which also stands for an empty document and for a
// key with nothing after its colon.
Node N() { return Node(); }
Node Seq(std::initializer_list<Node> items) { return Node::makeSequence(QList<Node>(items)); }
Node Map(std::initializer_list<std::pair<const char *, Node>> entries)
{
    Node map = Node::makeMapping();
    for (const auto &[key, value] : entries)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

// A readable form for failure messages.
std::string show(const Node &node)
{
    // Has no default branch, so a compiler can warn when a new kind is not handled; the "?" at the
    // end satisfies the return type.
    switch (node.kind()) {
    case Node::Kind::null: return "null";
    case Node::Kind::boolean: return node.boolValue() ? "true" : "false";
    // The suffix tells the two numeric kinds apart in a failure message: the integer 8 prints as
    // "8i", the number 8 as "8.000000d".
    case Node::Kind::integer: return std::to_string(node.integerValue()) + "i";
    case Node::Kind::number: return std::to_string(node.numberValue()) + "d";
    case Node::Kind::text: return "'" + node.textValue().toStdString() + "'";
    case Node::Kind::sequence: {
        std::string out = "[";
        for (const Node &item : node.items())
            out += show(item) + ", ";
        return out + "]";
    }
    case Node::Kind::mapping: {
        QStringList keys = node.entries().keys();
        // Sorted so that equal mappings print alike and the "got" and "want" lines can be compared
        // by eye.
        keys.sort();
        std::string out = "{";
        for (const QString &key : keys)
            out += key.toStdString() + ": " + show(node.value(key)) + ", ";
        return out + "}";
    }
    }
    return "?";
}

// The name is used only in failure messages; text is the whole document handed to the parser.
struct TreeCase {
    const char *name;
    const char *text;
    Node expected;
};

} // namespace

TEST(SimpleYAML, GivesTheTreeOfEachDocument)
{
    // A value block must be indented deeper than its key. In "a:\n- x\n- y\nb: 1" the dash is not,
    // so a stays null, and since a dash line cannot continue a mapping, parsing ends there and b
    // is lost without an error. A tab counts as no indentation, so "a:\n\tb: 1" gives two sibling
    // keys. In "[1, true, 'x', , a,,]" the piece holding one space becomes empty text, while the
    // two pieces with no characters disappear.
    const QList<TreeCase> cases = {
        {"empty file", "", N()},
        {"only blanks and comments", "\n   \n# note\n  # indented note\n\t\n", N()},
        {"scalars of a mapping", "a: text\nb: 42\nc: true\nd: ~\ne: null\nf: 'q'\ng:\n",
         Map({{"a", T("text")}, {"b", I(42)}, {"c", B(true)}, {"d", N()}, {"e", N()}, {"f", T("q")}, {"g", N()}})},
        {"empty value before a line that is not deeper", "a:\nb: 1", Map({{"a", N()}, {"b", I(1)}})},
        {"sequence at the indentation of its key is not attached; the rest is dropped", "a:\n- x\n- y\nb: 1",
         Map({{"a", N()}})},
        {"nested blocks open at any deeper indentation", "a:\n     b:\n       - x\n       - y\n     c: 2\nd: 3",
         Map({{"a", Map({{"b", Seq({T("x"), T("y")})}, {"c", I(2)}})}, {"d", I(3)}})},
        {"comment cut anywhere outside quotes", "a: foo#bar\nb: foo # bar\nc: 'x # y'\nd: \"it's # here\"",
         Map({{"a", T("foo")}, {"b", T("foo")}, {"c", T("x # y")}, {"d", T("it's # here")}})},
        {"an apostrophe opens quotes that hide a later comment", "a: it's #x\n", Map({{"a", T("it's #x")}})},
        {"later colons stay in the value", "url: http://example.com:80/a", Map({{"url", T("http://example.com:80/a")}})},
        {"keys keep their quotes", "\"k\": v\n'j' : w", Map({{"\"k\"", T("v")}, {"'j'", T("w")}})},
        {"a repeated key keeps the last value", "a: 1\na: 2", Map({{"a", I(2)}})},
        {"a tab does not indent", "a:\n\tb: 1", Map({{"a", N()}, {"b", I(1)}})},
        {"CR LF line ends", "a: 1\r\nb: 2\r\n", Map({{"a", I(1)}, {"b", I(2)}})},
        {"every Unicode line break splits", "a: 1\x0b" "b: 2\x0c" "c: 3\xc2\x85" "d: 4\xe2\x80\xa8" "e: 5",
         Map({{"a", I(1)}, {"b", I(2)}, {"c", I(3)}, {"d", I(4)}, {"e", I(5)}})},
        {"lines less indented than the first are ignored", "  a: 1\nb: 2", Map({{"a", I(1)}})},
        {"a dash item at the indentation of the top-level mapping ends it", "a: 1\n- x\nb: 2", Map({{"a", I(1)}})},
        {"top-level sequence; a line that is no dash item ends it", "- a\n- 2\nb: 3", Seq({T("a"), I(2)})},
        {"a dash alone ends the sequence", "- a\n-\n- b", Seq({T("a")})},
        {"a plain item with a colon is a one-entry mapping; quoted it is text", "- http://x\n- 'http://y'\n- \"k: v\"",
         Seq({Map({{"http", T("//x")}}), T("http://y"), T("k: v")})},
        {"a bracketed dash item is one text; as a key value a list", "- [a, b]\n", Seq({T("[a, b]")})},
        {"key value list", "k: [a, b]", Map({{"k", Seq({T("a"), T("b")})}})},
        {"key value without closing bracket is text", "k: [a, b", Map({{"k", T("[a, b")}})},
        {"inline-mapping item reads a list without closing bracket, last character dropped", "- k: [a, b",
         Seq({Map({{"k", Seq({T("a")})}})})},
        {"inline list pieces are scalars; empty pieces dropped, blank pieces kept", "k: [1, true, 'x', , a,,]",
         Map({{"k", Seq({I(1), B(true), T("x"), T(""), T("a")})}})},
        {"inline list has no quoting: a comma in quotes still splits", "k: ['a,b']",
         Map({{"k", Seq({T("'a"), T("b'")})}})},
        {"empty inline list", "k: [ ]", Map({{"k", Seq({})}})},
        {"rule-pack shape: an item continues on deeper lines",
         "rules:\n  - id: x.y\n    safety: review\n    match:\n      pathPrefix: \"~/a b\"\n      listChildren: true\n  - id: z\n",
         Map({{"rules", Seq({Map({{"id", T("x.y")}, {"safety", T("review")},
                                  {"match", Map({{"pathPrefix", T("~/a b")}, {"listChildren", B(true)}})}}),
                             Map({{"id", T("z")}})})}})},
        {"nested keys of an item win over its first entry", "- a: 1\n  a: 2\n  b: 3", Seq({Map({{"a", I(2)}, {"b", I(3)}})})},
        {"an empty first entry stays null; nested keys merge beside it", "- match:\n    p: 1",
         Seq({Map({{"match", N()}, {"p", I(1)}})})},
        {"a nested sequence under an item is read and dropped", "- a:\n    - x\n    - y\n- b", Seq({Map({{"a", N()}}), T("b")})},
    };
    // Items that begin with a key are built in two steps: the first entry, then the deeper lines
    // merged over it. For "- a: 1\n  a: 2\n  b: 3" the nested 2 replaces the 1. In "- match:\n
    // p: 1" the deeper line belongs to the item rather than to match, so match stays null and p
    // lands beside it.
    for (const TreeCase &c : cases) {
        // Decoding as UTF-8 matters for the line-break case, where \xc2\x85 and \xe2\x80\xa8 must
        // each arrive as one character.
        const Node tree = SimpleYAML::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(tree, c.expected) << c.name << "\n got " << show(tree) << "\n want " << show(c.expected);
    }
}

TEST(SimpleYAML, ReadsScalarsByTheFirstRuleThatApplies)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The order of the rules decides: quotes, then the exact lower-case words, then a decimal
    // integer, then a floating-point number, and otherwise text. So 'true' is text and 007 is 7.
    // 9223372036854775808 is one more than a qint64 can hold and falls through to a number. 0x10
    // is no decimal integer, so it becomes the number 16, and 0x1p3 is 1 times 2 to the power 3,
    // or 8.
    const QList<QPair<const char *, Node>> cases = {
        {"\"quoted\"", T("quoted")},
        {"'single'", T("single")},
        {"\"a\\\"", T("a\\")},       // no escapes: the backslash is kept
        {"\"", T("")},               // a lone quote character
        {"\"mixed'", T("\"mixed'")}, // unmatched quotes stay
        {"'true'", T("true")},
        {"true", B(true)},
        {"False", T("False")},
        {"TRUE", T("TRUE")},
        {"~", N()},
        {"null", N()},
        {"Null", T("Null")},
        {"007", I(7)},
        {"-12", I(-12)},
        {"+5", I(5)},
        {"9223372036854775807", I(std::numeric_limits<qint64>::max())},
        {"-9223372036854775808", I(std::numeric_limits<qint64>::min())},
        {"9223372036854775808", D(9223372036854775808.0)},
        {"1.5", D(1.5)},
        {"1e3", D(1000)},
        {".5", D(0.5)},
        {"0x1p3", D(8)},
        {"0x10", D(16)},
        {"inf", D(inf)},
        {"-Infinity", D(-inf)},
        {"+", T("+")},
        {"-", T("-")},
        {"1_000", T("1_000")},
        {"1 000", T("1 000")},
        {"1.5x", T("1.5x")},
        {"  padded\t", T("padded")},
        {"xcode.derived_data", T("xcode.derived_data")},
        {"--all", T("--all")},
    };
    for (const auto &[text, expected] : cases) {
        const Node node = SimpleYAML::parseScalar(QString::fromUtf8(text));
        EXPECT_EQ(node, expected) << text << " got " << show(node);
    }
    // Kept out of the table because NaN is unequal even to itself, so a comparison with an
    // expected node could not show that the result is right.
    const Node nan = SimpleYAML::parseScalar(QStringLiteral("NaN"));
    ASSERT_EQ(nan.kind(), Node::Kind::number);
    EXPECT_TRUE(std::isnan(nan.numberValue()));
}

TEST(SimpleYAML, FailsWithTheOffendingLine)
{
    struct ErrorCase {
        const char *text;
        SimpleYAML::YAMLError::Kind kind;
        const char *message;
    };
    // "a: 1\n   b: 2 # note" is quoted with its three leading spaces and the space before the
    // comment sign. A plain text item such as "- a" cannot be continued, so a deeper line after it
    // is an error. A dash with nothing after it does not open a sequence; under k it is read as a
    // mapping line, which lacks its colon.
    const QList<ErrorCase> cases = {
        // The line as prepared: leading spaces kept, comment removed.
        {"a: 1\n   b: 2 # note", SimpleYAML::YAMLError::Kind::unexpectedIndent, "Unexpected indent:    b: 2 "},
        {"- a\n  b: 1", SimpleYAML::YAMLError::Kind::unexpectedIndent, "Unexpected indent:   b: 1"},
        {"k:\n  - a\n     - b", SimpleYAML::YAMLError::Kind::unexpectedIndent, "Unexpected indent:      - b"},
        // The trimmed line.
        {"a: 1\n\tjust words  ", SimpleYAML::YAMLError::Kind::expectedColon, "Expected colon: just words"},
        {"k:\n  -\n", SimpleYAML::YAMLError::Kind::expectedColon, "Expected colon: -"},
    };
    for (const ErrorCase &c : cases) {
        try {
            SimpleYAML::parse(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const SimpleYAML::YAMLError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.text;
            EXPECT_EQ(error.errorDescription(), QString::fromUtf8(c.message)) << c.text;
            // what() and errorDescription() must give the same text, since callers that catch a
            // standard exception see only the former.
            EXPECT_STREQ(error.what(), c.message) << c.text;
        }
    }
}

TEST(SimpleYAML, DeepNestingFailsAtTheLimitInsteadOfExhaustingTheStack)
{
    // `nested` blocks below the top level, mappings and sequence items mixed,
    // each one space deeper than its parent.
    const auto document = [](int nested) {
        QString text;
        // Runs once more than nested, because level 0 is the top level and not a nested block.
        // document(2) gives "k:", then " - k:", then "  k:", each line opening a block inside the
        // one before; the last key has no value.
        for (int level = 0; level <= nested; ++level) {
            const QString indent(level, QLatin1Char(' '));
            text += level % 2 ? indent + QStringLiteral("- k:\n") : indent + QStringLiteral("k:\n");
        }
        return text;
    };
    // The limit itself is still allowed: exactly kMaximumDepth nested blocks parse.
    EXPECT_NO_THROW(SimpleYAML::parse(document(SimpleYAML::kMaximumDepth)));
    // One block too many and eight times the limit must fail on the same line, which shows that
    // the parser stops at the first excess block instead of going on down.
    for (const int nested : {SimpleYAML::kMaximumDepth + 1, 8 * SimpleYAML::kMaximumDepth}) {
        try {
            SimpleYAML::parse(document(nested));
            ADD_FAILURE() << "no error at " << nested << " levels";
        } catch (const SimpleYAML::YAMLError &error) {
            EXPECT_EQ(error.kind(), SimpleYAML::YAMLError::Kind::nestedTooDeeply);
            // The line that opens the first block too many.
            const QString line = QString(SimpleYAML::kMaximumDepth + 1, QLatin1Char(' ')) + QStringLiteral("- k:");
            // The expected line starts with a dash because document() puts dashes on odd levels,
            // and kMaximumDepth + 1 is odd while the limit is even. With an odd limit this line
            // would have to be "k:".
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Nested too deeply: ") + line);
        }
    }
}

TEST(SimpleYAML, ConvertsToJsonOnlyAsAWholeFiniteDocument)
{
    // A document that is null as a whole has no JSON form, although a null inside a mapping is
    // fine, as n shows below.
    EXPECT_FALSE(SimpleYAML::parse(QString()).toJson().has_value());
    // One infinite or NaN value, however deep, leaves the entire tree without JSON; it is not
    // replaced by null or left out.
    EXPECT_FALSE(SimpleYAML::parse(QStringLiteral("a: 1\nb: [1, inf]")).toJson().has_value());
    EXPECT_FALSE(SimpleYAML::parse(QStringLiteral("- a: nan")).toJson().has_value());

    // The value of big is 2 to the power 53 plus 1, which a double would round to
    // 9007199254740992. It survives only if integers reach the JSON without passing through a
    // double.
    const auto json = SimpleYAML::parse(QStringLiteral("big: 9007199254740993\nn: ~\nl: [x, 1.5]\nm:\n  t: true"))
                          .toJson();
    ASSERT_TRUE(json.has_value());
    const QJsonObject object = json->toObject();
    EXPECT_EQ(object.value("big").toInteger(), 9007199254740993LL); // beyond a double's exact range
    // An absent key would give an undefined value, for which isNull() is false, so this also shows
    // that the key was kept.
    EXPECT_TRUE(object.value("n").isNull());
    EXPECT_EQ(object.value("l").toArray(), QJsonArray({"x", 1.5}));
    EXPECT_EQ(object.value("m").toObject().value("t"), QJsonValue(true));
}
