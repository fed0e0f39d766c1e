#pragma once
#include "model/PersonalFiles.h"
#include "model/SidebarFilter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct WindowState;

// What the unused personal files list and its detail show, as plain values,
// and the changes they make to the window state.
namespace UnusedPresenter {

// One label and one symbol per kind.
QString kindLabel(UnusedFileKind kind);
QString kindSymbol(UnusedFileKind kind);
// Photos and videos show a thumbnail; the other kinds a file icon.
bool showsThumbnail(UnusedFileKind kind);

QString ageNote(const UnusedFilePreferences &preferences);
QString sectionTitle(const SidebarFilter &filter, bool showAllFiles, qsizetype count);
QString emptyTitle(bool showAllFiles);
QString emptyMessage(bool showAllFiles);
inline const QString kEmptySymbol = QStringLiteral("clock.badge.xmark");
QString footer();

struct Inputs {
    SidebarFilter filter = SidebarFilter::unusedFiles();
    QList<UnusedFile> files;
    bool isScanning = false;
    bool notKept = false; // restored from the last scan, which does not keep this list
    UnusedFilePreferences preferences;
    QSet<QString> selection;
    QSet<QString> refused; // the selected files the Trash guard refuses
};

struct Row {
    QString id;
    QString name;
    QString path;
    std::optional<QString> kindChip; // none when the filter names the kind already
    QString lastUsed;
    QString sizeText;
    QString symbol;
    bool thumbnail = false;
    UnusedFileKind kind = UnusedFileKind::other;
};
Row row(const UnusedFile &file, bool showKind);

struct Content {
    QString ageNote;
    bool emptyState = false; // the placeholder in place of the section
    QString emptyTitle;
    QString emptyMessage;
    QString sectionTitle;
    std::optional<QString> selectedText; // "3 selected"
    QList<Row> rows;
    QString footer;
    bool bulkBar = false;
    bool selectAllEnabled = false;
    bool clearEnabled = false;
    bool trashEnabled = false; // some selected file may go to the Trash
};
Content content(const Inputs &in);

// The ids of every listed file.
QSet<QString> allIds(const QList<UnusedFile> &files);
// The greatest selected id in plain text order; none for an empty selection.
std::optional<QString> focusFor(const QSet<QString> &selection);
// Sets the selection and lets the focus follow it.
void setSelection(WindowState &state, const QSet<QString> &selection);

// The preferences with `showAllFiles` changed.
UnusedFilePreferences withShowAllFiles(const UnusedFilePreferences &preferences, bool showAllFiles);

// The visible unused files named by `paths` (standardised), in the visible order.
QList<UnusedFile> matchedFiles(const QList<UnusedFile> &visibleFiles, const QStringList &paths);
QString trashNote(const QList<UnusedFile> &matched);
// Fills the pending Trash and raises the alert; false, and nothing changed,
// when no visible file matches.
bool prepareTrashUnusedFiles(WindowState &state, const QList<UnusedFile> &matched);
// After an ignore: the id leaves the selection, and the focus when it is that id.
void forgetIgnored(WindowState &state, const QString &id);

// The detail.
QString heroChip(const SidebarFilter &filter, const UnusedFile &file);
enum class Preview { none, media, document, photo };
Preview previewKind(UnusedFileKind kind);

enum class Action { open, reveal, ignore, trash, trashSelected };
struct ActionButton {
    Action action;
    QString title;
    bool destructive = false;
};
// The focused file's actions; no Trash for a file the Trash guard refuses
// (`trashRefused`): the detail says why instead. With several selected, the
// Trash names those of them the guard allows (`movable`, all when none is
// given), and is left out when there are none.
QList<ActionButton> actionBar(qsizetype selectedCount, bool trashRefused = false,
                              std::optional<qsizetype> movable = std::nullopt);

struct Fact {
    QString label;
    QString value;
};
QList<Fact> facts(const UnusedFile &file);
QString whyText();
inline const QString kDetailPlaceholderTitle = QStringLiteral("Select personal files");
QString detailPlaceholderMessage();

} // namespace UnusedPresenter
