/*
 * Describes one sidebar choice as a small value: a case plus at most one payload, either a text or
 * a verdict. The named factories are the way to get a filter with a chosen case, and since there
 * are no setters the pairing of case and payload holds afterwards. Readers switch on the case
 * first and then take the payload that belongs to it. Equality and the hash cover case and payload
 * together, so a filter can serve as a key.
 */
#pragma once
#include "model/Safety.h"

#include <QString>
#include <optional>

// The list chosen in the sidebar. Five cases carry a payload: a text for
// `category`, `project`, `tool` and `unusedKind`, a verdict for `safety`.
class SidebarFilter {
public:
    enum class Case {
        allLarge,
        category,
        project,
        safety,
        installedApps,
        tools,
        tool,
        unusedFiles,
        unusedKind,
        unusedDownloads,
        systemJunk,
        safeJunk,
        spaceMap,
        similarPhotos,
        biggestWins,
        orphans,
        recentlyReclaimed,
    };

    // A default-built filter equals `allLarge()`, through the member initialisers below.
    SidebarFilter() = default;

    static SidebarFilter allLarge() { return SidebarFilter(Case::allLarge); }
    static SidebarFilter category(const QString &categoryKey) { return SidebarFilter(Case::category, categoryKey); }
    static SidebarFilter project(const QString &projectId) { return SidebarFilter(Case::project, projectId); }
    static SidebarFilter safety(Safety verdict);
    static SidebarFilter installedApps() { return SidebarFilter(Case::installedApps); }
    static SidebarFilter tools() { return SidebarFilter(Case::tools); }
    static SidebarFilter tool(const QString &toolEntryId) { return SidebarFilter(Case::tool, toolEntryId); }
    static SidebarFilter unusedFiles() { return SidebarFilter(Case::unusedFiles); }
    static SidebarFilter unusedKind(const QString &kindRaw) { return SidebarFilter(Case::unusedKind, kindRaw); }
    static SidebarFilter unusedDownloads() { return SidebarFilter(Case::unusedDownloads); }
    static SidebarFilter systemJunk() { return SidebarFilter(Case::systemJunk); }
    static SidebarFilter safeJunk() { return SidebarFilter(Case::safeJunk); }
    static SidebarFilter spaceMap() { return SidebarFilter(Case::spaceMap); }
    static SidebarFilter similarPhotos() { return SidebarFilter(Case::similarPhotos); }
    static SidebarFilter biggestWins() { return SidebarFilter(Case::biggestWins); }
    static SidebarFilter orphans() { return SidebarFilter(Case::orphans); }
    static SidebarFilter recentlyReclaimed() { return SidebarFilter(Case::recentlyReclaimed); }

    Case filterCase() const { return m_case; }
    // The text payload of `category`, `project`, `tool` and `unusedKind`;
    // empty for the other cases.
    const QString &text() const { return m_text; }
    // The verdict of a `safety` filter; none for the other cases.
    std::optional<Safety> safetyValue() const { return m_safety; }

    // Compares case, text and verdict, so two `category` filters with different keys are different
    // choices. A new member joins this comparison by itself but must be added to qHash by hand if
    // it should spread the hash.
    bool operator==(const SidebarFilter &) const = default;

private:
    // Private, so a caller cannot pair a text with a case that has none. It takes no verdict:
    // `safety` fills that in after construction.
    explicit SidebarFilter(Case c, const QString &text = QString()) : m_case(c), m_text(text) {}

    Case m_case = Case::allLarge;
    QString m_text;
    std::optional<Safety> m_safety;
};

size_t qHash(const SidebarFilter &filter, size_t seed = 0);
