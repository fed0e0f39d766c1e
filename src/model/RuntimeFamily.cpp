/*
 * Decides which language runtime an installed item belongs to by reducing its name to a bare
 * lower-case word and looking that up in an ordered table. An item offers up to three names in
 * turn: its short name, the folder after "Cellar" in its path, or its display name.
 */
#include "model/RuntimeFamily.h"

#include "model/InstalledItem.h"
#include "model/NameText.h"

#include <QStringList>

namespace {
// A name belongs to the row if it equals an exact entry or starts with a prefix.
struct FamilyNames {
    InstalledRuntimeFamily family;
    QStringList exact;
    QStringList prefixes;
};

// Rows in order; the first match wins.
const QList<FamilyNames> &familyTable()
{
    using F = InstalledRuntimeFamily;
    // Entries must be lower case, because names are lowered before the lookup. Short names such as
    // "r" and "go" are exact only: as a prefix, "r" would also claim "ruby" and "rust", whose rows
    // come later.
    static const QList<FamilyNames> table = {
        {F::python, {"python", "pypy", "ipython", "micropython"}, {"pypy"}},
        {F::r, {"r", "r-base", "rstudio"}, {"rstudio"}},
        {F::ruby, {"ruby", "jruby", "truffleruby", "mruby"}, {}},
        {F::node, {"node", "nodejs", "deno", "bun", "iojs"}, {}},
        {F::java,
         {"openjdk", "java", "graalvm", "kotlin", "scala", "groovy", "maven", "gradle"},
         {"temurin", "zulu", "corretto", "microsoft-openjdk", "graalvm"}},
        {F::go, {"go"}, {}},
        {F::rust, {"rust", "rustup", "rustup-init"}, {}},
        {F::php, {"php"}, {}},
        {F::otherLang,
         {"perl", "lua", "luajit", "elixir", "erlang", "ocaml", "julia", "swift", "dotnet", "haskell-stack", "ghc",
          "crystal", "nim", "zig"},
         {}},
    };
    return table;
}

// White space other than line breaks: tabs and space separators.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// Line breaks at the ends are kept, unlike with QString::trimmed. Text made only of blanks gives
// an empty string.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
} // namespace

namespace InstalledRuntimeFamilies {

QString label(InstalledRuntimeFamily family)
{
    switch (family) {
    case InstalledRuntimeFamily::python: return QStringLiteral("Python");
    case InstalledRuntimeFamily::r: return QStringLiteral("R");
    case InstalledRuntimeFamily::ruby: return QStringLiteral("Ruby");
    case InstalledRuntimeFamily::node: return QStringLiteral("Node / JS");
    case InstalledRuntimeFamily::java: return QStringLiteral("Java / JVM");
    case InstalledRuntimeFamily::go: return QStringLiteral("Go");
    case InstalledRuntimeFamily::rust: return QStringLiteral("Rust");
    case InstalledRuntimeFamily::php: return QStringLiteral("PHP");
    case InstalledRuntimeFamily::otherLang: return QStringLiteral("Other languages");
    }
    return QString();
}

std::optional<InstalledRuntimeFamily> classify(const QString &name)
{
    QString text = name.toLower();
    // Trimming comes before the suffix test, since a blank left in front of the middle dot would
    // hide ".app".
    text = trimBlanks(firstNonEmptyPiece(text, QChar(0x00B7)));
    if (text.endsWith(QLatin1String(".app")))
        text.chop(4);
    // "node@20 · Homebrew" has become "node@20" by now and is cut to "node", which the node row
    // matches exactly.
    text = firstNonEmptyPiece(text, QLatin1Char('@'));
    for (const FamilyNames &row : familyTable()) {
        if (row.exact.contains(text))
            return row.family;
        for (const QString &prefix : row.prefixes)
            if (text.startsWith(prefix))
                return row.family;
    }
    return std::nullopt;
}

} // namespace InstalledRuntimeFamilies

std::optional<InstalledRuntimeFamily> InstalledItem::runtimeFamily() const
{
    if (auto family = InstalledRuntimeFamilies::classify(shortName()))
        return family;
    const QStringList components = primaryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype cellar = components.indexOf(QStringLiteral("Cellar"));
    // For /opt/homebrew/Cellar/node@20/20.1.0, "Cellar" is at index 2 and "node@20" at 3, giving
    // node. This answer is final even when it is none; the display name is tried only if no
    // component follows "Cellar" or it is absent.
    if (cellar >= 0 && cellar + 1 < components.size())
        return InstalledRuntimeFamilies::classify(components.at(cellar + 1));
    return InstalledRuntimeFamilies::classify(displayName);
}
