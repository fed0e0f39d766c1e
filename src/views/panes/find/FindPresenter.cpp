/*
 * Turns search hits into the plain values the Find pane displays, without touching a widget. The
 * list function is the entry point: it yields either a placeholder alone or a header, a footer and
 * one row for each hit, in the order given.
 */
#include "views/panes/find/FindPresenter.h"

#include "platform/Format.h"
#include "views/window/ContentRouting.h"

namespace FindPresenter {

// The switch has no default, so a compiler can warn when a new kind lacks a case. The return after
// it covers values outside the enum, with a document symbol and an empty label.
KindStyle kindStyle(GlobalSearchHit::Kind kind)
{
    using Kind = GlobalSearchHit::Kind;
    switch (kind) {
    case Kind::finding:
        return {QStringLiteral("internaldrive"), QStringLiteral("Finding")};
    case Kind::insight:
        return {QStringLiteral("bolt.circle"), QStringLiteral("Biggest win")};
    case Kind::space:
        return {QStringLiteral("globe.americas"), QStringLiteral("Space map")};
    case Kind::installed:
        return {QStringLiteral("app.badge.checkmark"), QStringLiteral("Installed")};
    case Kind::unused:
        return {QStringLiteral("doc"), QStringLiteral("Personal file")};
    case Kind::tool:
        return {QStringLiteral("shippingbox"), QStringLiteral("Version manager")};
    case Kind::project:
        return {QStringLiteral("folder"), QStringLiteral("Project")};
    }
    return {QStringLiteral("doc"), QString()};
}

// Three hits give "Find results (3)".
QString headerText(qsizetype hitCount)
{
    return QStringLiteral("Find results (") + QString::number(hitCount) + QLatin1Char(')');
}

QString footerText()
{
    return QStringLiteral("Select a result for details, or Open in list to jump to its sidebar section. Items under "
                          "~200 MB may be missing from Biggest wins.");
}

// FindPane compares the title made here to decide whether its placeholder is still current, so
// whatever changes the title also rebuilds the widget.
Placeholder noMatches(const QString &findText)
{
    return {QStringLiteral("No matches for \u201C") + ContentRouting::trimmedFindText(findText)
                + QStringLiteral("\u201D"),
            QStringLiteral("magnifyingglass"),
            QStringLiteral("Try a folder name like .codex, a path fragment, or an app name. Biggest wins only ranks "
                           "large items \u2014 Find still surfaces smaller attributed paths.")};
}

// Zero and negative sizes yield no text at all, not "0 bytes"; a size of 1 is the first to be
// formatted.
std::optional<QString> sizeText(qint64 size)
{
    if (size < 1)
        return std::nullopt;
    return formatByteCount(size);
}

Row row(const GlobalSearchHit &hit)
{
    const KindStyle style = kindStyle(hit.kind);
    return {hit.id, hit.title, hit.subtitle, style.symbol, style.label, sizeText(hit.size)};
}

// An empty hit list returns early, leaving header, footer and rows unset; FindPane::showPlan
// chooses its page by whether the placeholder is set.
ListPlan list(const QList<GlobalSearchHit> &hits, const QString &findText)
{
    ListPlan plan;
    if (hits.isEmpty()) {
        plan.placeholder = noMatches(findText);
        return plan;
    }
    plan.header = headerText(hits.size());
    plan.footer = footerText();
    plan.rows.reserve(hits.size());
    for (const GlobalSearchHit &hit : hits)
        plan.rows.append(row(hit));
    return plan;
}

} // namespace FindPresenter
