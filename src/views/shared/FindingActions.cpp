/*
 * Turns a finding, or some of its children, into a pending request in the window state: what to
 * trash or which command to run, the note that explains it, and the flag that asks for
 * confirmation. Each builder does its refusals before it writes, and raises the flag after the
 * other fields are filled. Trash requests and remover requests use separate sets of fields. The
 * two remover paths, for a whole finding and for its children, fill the same set, so a later
 * request replaces an earlier one completely.
 */
#include "views/shared/FindingActions.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "reclaim/NativeReclaim.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/window/Confirmations.h"
#include "views/window/ReclaimStatusTexts.h"

#include <QRegularExpression>
#include <QSet>

namespace FindingActions {

namespace {

// Strips spaces and tabs from both ends but leaves line breaks, unlike QString::trimmed. A text of
// blanks only gives an empty string, since start then meets end.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString openClawLeftoversNote()
{
    // On this platform the gateway is a user service: it is stopped with
    // systemctl and its unit files go to the Trash.
    return QStringLiteral("Sweepstead will remove OpenClaw leftovers (CLI already gone):\n\n"
                          "1. Stop any leftover gateway (systemctl --user disable --now)\n"
                          "2. Remove OpenClaw ")
         + PlatformTerms::backgroundAgents
         + QStringLiteral("\n"
                          "3. Trash ~/.openclaw and ~/.openclaw-* profile dirs\n"
                          "4. Trash OpenClaw.app if present\n"
                          "5. npm rm -g openclaw if a global package remains\n\nSee ")
         + QString::fromLatin1(openClawUninstallAddress);
}

QString noOfficialRemoverMessage()
{
    return QStringLiteral("No official remover for the selection — use ") + PlatformTerms::loginItemsPlace
         + QStringLiteral(", or Trash after review.");
}

bool prepareTrashFinding(WindowState &state, const Finding &finding)
{
    if (finding.safety == Safety::doNotTouch || FindingRowPresenter::isWholeFolderKept(finding.ruleId))
        return false;
    // The reset comes before the new values, and only after the refusal above, so a refused
    // finding leaves an earlier request as it was.
    Confirmations::resetPendingTrash(state);
    state.pendingTrash = {finding.path};
    state.trashNote = QStringLiteral("Move to Trash:\n") + finding.path + QStringLiteral("\n(")
                    + formatByteCount(finding.size) + QLatin1Char(')');
    if (finding.safety == Safety::review)
        state.trashNote += QStringLiteral("\n\nThis item is marked Review — confirm it is not unique data.");
    state.confirmTrash = true;
    return true;
}

QList<FindingChild> childrenToTrash(const QStringList &paths, const Finding &finding)
{
    if (finding.safety == Safety::doNotTouch)
        return {};
    // Only the requested paths are standardised here. A child's path is compared as it stands, so
    // it must already be in standard form to match; requested paths that match no child are
    // dropped, and duplicates count once.
    QSet<QString> wanted;
    for (const QString &path : paths)
        wanted.insert(standardizePath(path));
    QList<FindingChild> selected;
    for (const FindingChild &child : finding.children)
        if (wanted.contains(child.path))
            selected.append(child);
    return selected;
}

bool prepareTrashChildren(WindowState &state, const QList<FindingChild> &selected, const Finding &finding)
{
    if (selected.isEmpty() || finding.safety == Safety::doNotTouch)
        return false;
    // Must precede the loop, which appends to pendingTrash: paths left from an earlier request
    // would otherwise go to the Trash with these.
    Confirmations::resetPendingTrash(state);
    qint64 total = 0;
    QStringList names;
    for (const FindingChild &child : selected) {
        state.pendingTrash.append(child.path);
        total += child.size;
        if (names.size() < 5)
            names.append(child.name);
    }
    state.pendingFindingId = finding.id;
    state.pendingTrashHeadlineBytes = total;
    const qsizetype n = selected.size();
    // The note lists at most five names, while the path list and the total cover all the children.
    // Seven children give five names and "…and 2 more"; with five or fewer the line is left out.
    const QString more = n >= 6 ? QStringLiteral("\n…and ") + QString::number(n - 5) + QStringLiteral(" more") : QString();
    state.trashNote = QStringLiteral("Move ") + countedWord(n, QStringLiteral("item")) + QStringLiteral(" to Trash (")
                    + formatByteCount(total) + QStringLiteral(").\n\n") + names.join(QLatin1Char('\n')) + more
                    + QStringLiteral("\n\nParent folder ") + finding.path + QStringLiteral(" is kept.");
    if (finding.safety == Safety::review)
        state.trashNote += QStringLiteral("\n\nThese are marked Review — confirm they are not unique data.");
    state.confirmTrash = true;
    return true;
}

// Sets all the pending remover fields without checks of its own, so the caller decides whether the
// finding may be offered this action.
void prepareOfficialRemover(WindowState &state, const ReclaimShellAction &action, const Finding &finding)
{
    state.pendingReclaimShell = action;
    state.pendingReclaimShellPath = finding.path;
    state.pendingReclaimShellFindingId = finding.id;
    state.pendingReclaimShellPreviousSize = finding.size;
    state.reclaimShellNote = officialRemoverNote(action, finding.path);
    state.confirmReclaimShell = true;
}

QString officialRemoverNote(const ReclaimShellAction &action, const QString &path)
{
    // The leftovers remover is recognised by its executable name alone; the action's label and the
    // path then play no part in the note.
    if (action.executable == QLatin1String(openClawExecutable))
        return openClawLeftoversNote();
    return ReclaimStatusTexts::willRun(action.label)
         + QStringLiteral("\n\nThis is the official remover (safer than Move to Trash on ") + path
         + QStringLiteral("). Sweepstead refreshes the size when the command finishes.");
}

bool prepareFindingReclaimShell(WindowState &state, const Finding &finding)
{
    if (!finding.reclaimShell)
        return false;
    prepareOfficialRemover(state, *finding.reclaimShell, finding);
    return true;
}

QString nativeReclaimLabel(const QStringList &tokens)
{
    // Takes out each parenthesised part together with the blanks before it, so a title like
    // "Remove tool (0 KB)" becomes "Remove tool". If nothing is left, a general label stands in.
    static const QRegularExpression sizeInParentheses(QStringLiteral("\\s*\\([^)]*\\)"));
    QString label = NativeReclaim::buttonTitle(tokens, 0);
    label.remove(sizeInParentheses);
    label = trimmedOfSpacesAndTabs(label);
    return label.isEmpty() ? QStringLiteral("official reclaim") : label;
}

bool nativeReclaimLoginOnly(const QStringList &tokens)
{
    using NativeReclaim::Kind;
    bool anyKept = false;
    for (const QString &token : tokens) {
        // A token is read as a kind, a colon and a value, split at the first colon so the value
        // may hold more of them. Tokens with no colon, an unknown kind or a blank value are
        // skipped and do not affect the answer.
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const auto kind = NativeReclaim::kindFromRawValue(token.left(colon));
        if (!kind || token.mid(colon + 1).trimmed().isEmpty())
            continue;
        anyKept = true;
        if (*kind != Kind::loginItem && *kind != Kind::launchAgent && *kind != Kind::trashHelper)
            return false;
    }
    // False when no token was usable, so an empty or unreadable list does not count as login items
    // only.
    return anyKept;
}

bool prepareNativeReclaim(WindowState &state, const QList<FindingChild> &children, const Finding &finding)
{
    QStringList tokens, names;
    qint64 total = 0;
    for (const FindingChild &child : children) {
        // Names, sizes and tokens are collected together, so a selected child without a token
        // appears in neither the note nor the total.
        if (!child.reclaimToken)
            continue;
        tokens.append(*child.reclaimToken);
        names.append(child.name);
        total += child.size;
    }
    if (tokens.isEmpty())
        return false;
    // Each token stays one argument, exactly as the child carries it.
    state.pendingReclaimShell = ReclaimShellAction{nativeReclaimLabel(tokens), NativeReclaim::kExecutableName, tokens};
    state.pendingReclaimShellPath = finding.path;
    state.pendingReclaimShellFindingId = finding.id;
    // The size of the children being reclaimed, not of the finding: two with tokens of 300 and 200
    // bytes beside one of 900 without a token give 500.
    state.pendingReclaimShellPreviousSize = total;
    const QString text = NativeReclaim::confirmationText(tokens, names.join(QStringLiteral(", ")));
    // The sentence about the Terminal is added unless all usable tokens are of the login item,
    // agent or helper kinds.
    state.reclaimShellNote = nativeReclaimLoginOnly(tokens)
                                 ? text
                                 : ReclaimStatusTexts::willOpenTerminalAndRun()
                                       + QStringLiteral(" the official remover.\n\n") + text;
    state.confirmReclaimShell = true;
    return true;
}

} // namespace FindingActions
