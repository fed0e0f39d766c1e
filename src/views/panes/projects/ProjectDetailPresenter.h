#pragma once
#include "design/QBDetailHero.h"
#include "model/Finding.h"
#include "views/shared/ProjectPresentation.h"

#include <QList>
#include <QString>
#include <optional>

// The page about one project in the detail column: hero, about, facts, full
// path, Flutter warning, "Where this fits", the reclaim rows and the actions.
namespace ProjectDetailPresenter {

inline constexpr int maximumWidth = 680;
inline constexpr qsizetype reclaimRowLimit = 12;

QString placeholderTitle();
QString placeholderSymbol();
QString placeholderMessage();

struct Fact {
    QString label;
    QString value;
    bool operator==(const Fact &) const = default;
};

struct ReclaimRow {
    Finding finding;
    QString title;
    QString path;
    QString sizeText;
    bool offersTrash = false; // not for a protected finding
};

struct Plan {
    QBDetailHero::Content hero;
    std::optional<QString> about;
    QList<Fact> facts;
    QString fullPath;
    std::optional<QString> flutterWarning;
    QString roleSentence;
    QString livesAt;
    std::optional<QString> idleNote;
    QString reclaimTitle; // empty: no reclaim panel
    QList<ReclaimRow> reclaimRows;
    bool offersTrashProject = false;
};

// "Flutter SDK", "Workspace", the activity label when idle, else the main kind.
QString chipText(const ProjectFacts &facts);
QString roleSentence(const ProjectFacts &facts);
QList<Fact> facts(const ProjectFacts &facts);
// `trashAllowed`: the Trash guard lets the folder go at all.
Plan plan(const ProjectFacts &facts, const QList<Finding> &findings, bool trashAllowed);

} // namespace ProjectDetailPresenter
