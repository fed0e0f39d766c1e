/*
 * Parses "kind:value" tokens and turns the selection into one action, along with the button title
 * and confirmation text shown for it. `parseTokens` is the gate: the titles, texts and `perform`
 * all judge the selection by what it lets through. `perform` then sends emulator kinds to a
 * terminal as a bash script with one line per token, and background kinds to the in-process
 * removal, and refuses a mix of both. Values and tool paths in that script go through
 * `shellQuote`. The two tool finders walk a list of candidates in priority order.
 */
#include "reclaim/NativeReclaim.h"

#include "inventories/EmulatorContentInventory.h"
#include "platform/DirectoryReader.h"
#include "platform/Format.h"
#include "platform/NameCheck.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/ExecutableLocator.h"
#include "reclaim/OrphanBackgroundRemoval.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <array>

namespace {
// Forwards both calls unchanged to the real implementations. It has no data members, so one
// instance can serve all callers.
class SystemActions : public NativeReclaimActions {
public:
    UninstallerActionResult runInTerminal(const QString &label, const QString &executable, const QStringList &arguments,
                                          const QString &tag, TerminalRunner::DoneNote note,
                                          const std::optional<QString> &formula) override
    {
        return TerminalRunner::runInTerminal(label, executable, arguments, tag, note, formula);
    }
    UninstallerActionResult removeOrphanBackgroundItems(const QStringList &tokens) override
    {
        return OrphanBackgroundRemoval::removeOrphanBackgroundItems(tokens);
    }
};
} // namespace

NativeReclaimActions &NativeReclaimActions::system()
{
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid for as long as callers need it.
    static SystemActions actions;
    return actions;
}

namespace NativeReclaim {
namespace {
struct KindName {
    Kind kind;
    const char *raw;
};
// `rawValue` uses the enum value as an index into this table, so the rows must stay in the order
// of `Kind`: avdmanager has the value 2 and must be row 2. Inserting a kind in the middle of the
// enum without a row here would shift the names after it. The array size has to grow along with
// the rows.
constexpr std::array<KindName, 7> kKinds{{
    {Kind::simctlRuntime, "simctl-runtime"},
    {Kind::simctlDevice, "simctl-device"},
    {Kind::avdmanager, "avdmanager"},
    {Kind::huaweiEmulator, "huawei-emu"},
    {Kind::loginItem, "login-item"},
    {Kind::launchAgent, "launch-agent"},
    {Kind::trashHelper, "trash-helper"},
}};

// A value that could do harm in a command is never let through.
bool isSoundValue(Kind kind, const QString &value)
{
    // There is no default case, and the function ends in false, so a kind without a rule here is
    // refused.
    switch (kind) {
    case Kind::simctlDevice:
        // "all" or "booted" would reach every simulator.
        return EmulatorContentInventory::isUuid(value);
    case Kind::simctlRuntime:
    case Kind::avdmanager:
    case Kind::huaweiEmulator:
        return isPlainName(value);
    case Kind::launchAgent:
    case Kind::trashHelper:
        // The path is judged in its standardized form, which is how one that starts with "~" can
        // count as absolute. The token keeps the spelling it came with.
        return standardizePath(value).startsWith(QLatin1Char('/'));
    case Kind::loginItem:
        // A login item is a name and not a path, so spaces and punctuation are allowed.
        return !hasControlCharacters(value);
    }
    return false;
}

QSet<Kind> kindsOf(const QList<Token> &tokens)
{
    // The set drops order and repeats: three simctl-device tokens give one kind. Titles and texts
    // depend only on which kinds are present.
    QSet<Kind> kinds;
    for (const Token &token : tokens)
        kinds.insert(token.kind);
    return kinds;
}

bool onlyBackground(const QSet<Kind> &kinds)
{
    // An empty set gives true, so callers must test for emptiness first, as the three in this
    // namespace do.
    for (Kind kind : kinds)
        if (isEmulatorKind(kind))
            return false;
    return true;
}

std::optional<QString> firstExecutable(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // `isFile` keeps out folders, which often carry the execute bit too. QFileInfo follows
        // links, so a link to an executable file passes these two tests and is then judged by
        // `isSafeToRun`.
        if (info.isFile() && info.isExecutable() && ExecutableLocator::isSafeToRun(candidate, {}))
            return candidate;
    }
    return std::nullopt;
}

// "<sdk>/cmdline-tools/latest/bin/avdmanager", "<sdk>/tools/bin/avdmanager".
QStringList sdkCandidates(const QString &sdk)
{
    return {appendingPath(sdk, QStringLiteral("cmdline-tools/latest/bin/avdmanager")),
            appendingPath(sdk, QStringLiteral("tools/bin/avdmanager"))};
}

// "<sdk>/cmdline-tools/<each>/bin/avdmanager" in listing order.
QStringList cmdlineToolsCandidates(const QString &sdk)
{
    QStringList candidates;
    const QString folder = appendingPath(sdk, QStringLiteral("cmdline-tools"));
    DirectoryReader reader = DirectoryReader::open(folder);
    DirectoryReader::Entry entry;
    // A folder that can't be opened leaves the list empty. Names aren't filtered: an entry "12.0"
    // gives "cmdline-tools/12.0/bin/avdmanager", and a stray file gives a path that
    // `firstExecutable` later drops.
    while (reader && reader.next(entry))
        candidates.append(appendingPath(folder, NativeName::text(entry.name) + QStringLiteral("/bin/avdmanager")));
    return candidates;
}
} // namespace

QString rawValue(Kind kind)
{
    // `at` throws for a value beyond the table, where plain indexing would read past its end.
    return QString::fromLatin1(kKinds.at(size_t(kind)).raw);
}

std::optional<Kind> kindFromRawValue(const QString &text)
{
    for (const KindName &entry : kKinds)
        if (text == QLatin1String(entry.raw))
            return entry.kind;
    return std::nullopt;
}

bool isEmulatorKind(Kind kind)
{
    // This is the dividing line for `perform` and the texts: a kind that isn't named here counts
    // as a background item.
    return kind == Kind::simctlRuntime || kind == Kind::simctlDevice || kind == Kind::avdmanager
        || kind == Kind::huaweiEmulator;
}

QList<Token> parseTokens(const QStringList &tokens)
{
    QList<Token> parsed;
    for (const QString &token : tokens) {
        // Only the first colon splits, so "login-item:Foo: Bar" has the kind "login-item" and the
        // value "Foo: Bar". A token without a colon is skipped.
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const std::optional<Kind> kind = kindFromRawValue(token.left(colon));
        // Trimming comes before the emptiness test, so "avdmanager: " is dropped. The part before
        // the colon isn't trimmed and must match exactly.
        const QString value = token.mid(colon + 1).trimmed();
        if (kind && !value.isEmpty() && isSoundValue(*kind, value))
            parsed.append({*kind, value});
    }
    return parsed;
}

QString buttonTitle(const QStringList &tokens, qint64 bytes)
{
    const QSet<Kind> kinds = kindsOf(parseTokens(tokens));
    // The closing bracket is already part of `sized`, so a title that appends it has to end in "("
    // itself. `perform` relies on this bracketed form to cut the size off again.
    const QString sized = formatByteCount(bytes) + QLatin1Char(')');
    if (kinds.isEmpty())
        return QStringLiteral("Delete with official tool… (") + sized;
    // Background items may have no size worth showing, so zero or negative bytes leave the
    // brackets out.
    if (onlyBackground(kinds))
        return bytes <= 0 ? QStringLiteral("Remove selected…") : QStringLiteral("Remove selected… (") + sized;
    // Past this test exactly one kind is left, which is why the switch may look at the first
    // element alone. A simulator runtime together with a device counts as two kinds and gets the
    // general title.
    if (kinds.size() > 1)
        return QStringLiteral("Delete with official tool… (") + sized;
    switch (*kinds.begin()) {
    case Kind::simctlRuntime:
    case Kind::simctlDevice:
        return QStringLiteral("Delete with simctl… (") + sized;
    case Kind::avdmanager:
        return QStringLiteral("Delete with avdmanager… (") + sized;
    // Only huaweiEmulator gets here, since background kinds have already returned above.
    default:
        return QStringLiteral("Delete with Emulator… (") + sized;
    }
}

bool isBackgroundOnly(const QStringList &tokens)
{
    const QSet<Kind> kinds = kindsOf(parseTokens(tokens));
    // A selection in which nothing parses is not background-only, though `onlyBackground` alone
    // would say so.
    return !kinds.isEmpty() && onlyBackground(kinds);
}

QString confirmationText(const QStringList &tokens, const QString &sizeText)
{
    const QSet<Kind> kinds = kindsOf(parseTokens(tokens));
    const QString selected = QStringLiteral("Selected: ") + sizeText + QStringLiteral("\n\n");
    // What the XDG background items do here: an autostart entry stops
    // starting once its file is in the Trash, a user unit is disabled first.
    if (!kinds.isEmpty() && onlyBackground(kinds))
        return selected
             + QStringLiteral("Sweepstead will stop and disable the selected user units (systemctl --user disable "
                              "--now) and move them, the selected autostart entries and leftover helper apps to the "
                              "Trash. The system's own entries (/etc/xdg/autostart, system units) are never touched.");
    QString tool = QStringLiteral("each platform’s official CLI (safer than Trash)");
    // `contains` with a set is a subset test, so devices, runtimes or both together match. The
    // empty set is a subset of every set, hence the emptiness test beside it. Mixed emulator kinds
    // match none of the branches and keep the general wording.
    const QSet<Kind> simulators{Kind::simctlRuntime, Kind::simctlDevice};
    if (!kinds.isEmpty() && simulators.contains(kinds))
        tool = QStringLiteral("Apple’s `simctl` (safer than Trash)");
    else if (kinds == QSet<Kind>{Kind::avdmanager})
        tool = QStringLiteral("Android `avdmanager delete avd` (same as Device Manager)");
    else if (kinds == QSet<Kind>{Kind::huaweiEmulator})
        tool = QStringLiteral("DevEco `Emulator -delete` (official remover)");
    return selected + QStringLiteral("This runs ") + tool
         + QStringLiteral(". Sweepstead refreshes when the command finishes.");
}

UninstallerActionResult perform(const QStringList &tokens, NativeReclaimActions &actions)
{
    // Tokens that don't parse are dropped without an error. The call fails here only when none are
    // left.
    const QList<Token> parsed = parseTokens(tokens);
    if (parsed.isEmpty())
        return UninstallerActionResult::failed(QStringLiteral("No official reclaim identifiers selected."));
    QList<Token> emulator;
    bool background = false;
    for (const Token &token : parsed) {
        if (isEmulatorKind(token.kind))
            emulator.append(token);
        else
            background = true;
    }
    if (background) {
        // One call gives one result from one action, so a mixed selection is refused before either
        // part starts.
        if (!emulator.isEmpty())
            return UninstallerActionResult::failed(
                QStringLiteral("Select either emulator reclaim or orphan login/background items — not both."));
        // The interface takes tokens in text form, so the original list is passed on rather than
        // `parsed`.
        return actions.removeOrphanBackgroundItems(tokens);
    }

    const QString xcrun = shellQuote(SystemPaths::tool(SystemPaths::Xcrun));
    // Ends the script at the first failing command, with that command's exit status. Without it
    // the newline-joined lines would run on, and the script would report only the status of the
    // last one.
    const QString exitOnFailure = QStringLiteral(" || exit $?");
    QStringList lines;
    // The loop only collects lines, such as "<xcrun> simctl delete <uuid> || exit $?". A missing
    // tool returns from inside it, and since nothing has run by then, the earlier tokens are
    // untouched as well.
    for (const Token &token : emulator) {
        switch (token.kind) {
        case Kind::simctlRuntime:
            lines.append(xcrun + QStringLiteral(" simctl runtime delete ") + shellQuote(token.value) + exitOnFailure);
            break;
        case Kind::simctlDevice:
            lines.append(xcrun + QStringLiteral(" simctl delete ") + shellQuote(token.value) + exitOnFailure);
            break;
        case Kind::avdmanager: {
            const std::optional<QString> tool = avdmanagerPath();
            if (!tool)
                return UninstallerActionResult::failed(
                    QStringLiteral("Could not find avdmanager (install Android SDK cmdline-tools)."));
            lines.append(shellQuote(*tool) + QStringLiteral(" delete avd -n ") + shellQuote(token.value) + exitOnFailure);
            break;
        }
        case Kind::huaweiEmulator: {
            const std::optional<QString> tool = devEcoEmulatorPath();
            if (!tool)
                return UninstallerActionResult::failed(QStringLiteral("Could not find DevEco Emulator CLI."));
            lines.append(shellQuote(*tool) + QStringLiteral(" -delete ") + shellQuote(token.value)
                         + QStringLiteral(" -force") + exitOnFailure);
            break;
        }
        // Not reached, because `emulator` holds only the four kinds handled above.
        default:
            break;
        }
    }

    static const QRegularExpression parenthesised(QStringLiteral("\\s*\\([^)]*\\)"));
    // The title is reused as the label without its size: "Delete with simctl… (<size>)" becomes
    // "Delete with simctl…". The byte count passed in doesn't matter, because the brackets are
    // removed with their content.
    QString label = buttonTitle(tokens, 0).remove(parenthesised);
    label = label.trimmed();
    if (label.isEmpty())
        label = QStringLiteral("official reclaim");
    // `-l` makes bash a login shell, so the user's profile can set up the environment the tools
    // need. `-c` takes the whole script as one argument, which is why the line breaks stay inside
    // a single string.
    return actions.runInTerminal(label, SystemPaths::tool(SystemPaths::Bash),
                                 {QStringLiteral("-lc"), lines.join(QLatin1Char('\n'))},
                                 TerminalRunner::kNativeReclaimTag, TerminalRunner::DoneNote::refreshFinding,
                                 std::nullopt);
}

std::optional<QString> avdmanagerPath()
{
    const QString home = homeFolderPath();
    QStringList candidates;
    // ANDROID_HOME wins whenever it is set, even to an empty value. ANDROID_SDK_ROOT is read only
    // when it isn't set at all.
    const QByteArray sdk = qEnvironmentVariableIsSet("ANDROID_HOME") ? qgetenv("ANDROID_HOME")
                                                                     : qgetenv("ANDROID_SDK_ROOT");
    const QString sdkFolder = NativeName::text(sdk);
    // A relative SDK folder would be looked up from wherever we happen to run.
    if (sdkFolder.startsWith(QLatin1Char('/')))
        candidates += sdkCandidates(sdkFolder);
    const QString librarySdk = appendingPath(home, QStringLiteral("Library/Android/sdk"));
    // From here too the order is the priority: fixed places in an SDK come before its listed
    // version folders, and ~/Library/Android/sdk and the Homebrew folders come before
    // ~/Android/Sdk. The listing may name "latest" again, which only repeats a candidate that has
    // already failed.
    candidates += sdkCandidates(librarySdk);
    const QString brewTools = QStringLiteral("share/android-commandlinetools/cmdline-tools/latest/bin/avdmanager");
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::HomebrewArm), brewTools));
    candidates.append(appendingPath(SystemPaths::location(SystemPaths::UsrLocal), brewTools));
    candidates += cmdlineToolsCandidates(librarySdk);
    const QString linuxSdk = appendingPath(home, QStringLiteral("Android/Sdk"));
    candidates += sdkCandidates(linuxSdk);
    candidates += cmdlineToolsCandidates(linuxSdk);
    return firstExecutable(candidates);
}

std::optional<QString> devEcoEmulatorPath()
{
    const QString tools = appendingPath(SystemPaths::location(SystemPaths::Applications),
                                        QStringLiteral("DevEco-Studio.app/Contents/tools/emulator"));
    // The tool may sit directly in the folder or one level deeper, and the first that can be run
    // wins.
    return firstExecutable({appendingPath(tools, QStringLiteral("Emulator")),
                            appendingPath(tools, QStringLiteral("emulator/Emulator"))});
}

bool needsShellQuoting(const QString &text)
{
    static const QString safePunctuation = QStringLiteral("-_./:@");
    // Works on whole code points: in UTF-16 a letter beyond U+FFFF is two surrogates, and neither
    // of them counts as a letter.
    for (const char32_t scalar : text.toUcs4()) {
        const auto category = QChar::category(scalar);
        // Combining marks count as part of a letter, so a decomposed "é" (e and U+0301) needs no
        // quotes.
        const bool alphanumeric = QChar::isLetterOrNumber(scalar) || category == QChar::Mark_NonSpacing
                               || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
        // The range test comes first because a QChar holds only 16 bits. "Pixel_7" passes, while
        // the space in "Pixel 7" calls for quotes.
        if (!alphanumeric && !(scalar < 128 && safePunctuation.contains(QChar(scalar))))
            return true;
    }
    return false;
}

QString shellQuote(const QString &text)
{
    // An empty text has no character that needs quoting, yet left bare it would vanish from the
    // command line, so it gets explicit quotes.
    if (text.isEmpty())
        return QStringLiteral("''");
    if (!needsShellQuoting(text))
        return text;
    QString quoted = text;
    // Within single quotes the shell gives no character a meaning except the closing quote. Each
    // one in the text therefore ends the quoting, adds an escaped quote and starts again: it's
    // becomes 'it'\''s'.
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace NativeReclaim
