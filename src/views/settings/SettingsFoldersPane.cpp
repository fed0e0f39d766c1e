/*
 * Builds the Folders tab once, then redraws two parts of it as data changes: the project rows and
 * the ignored path rows. Project edits go through SettingsFoldersModel, whose returned list
 * replaces the cached one before the rows are drawn again. Ignore edits go to the scan service,
 * and its ignoreStoreChanged signal brings the redraw. Both row layouts are emptied and refilled
 * on each redraw, so row widgets must not be kept across one.
 */
#include "views/settings/SettingsFoldersPane.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPanel.h"
#include "model/ProjectSearchRoots.h"
#include "scan/ScanService.h"
#include "views/dialogs/FolderAccessHelp.h"
#include "views/settings/SettingsFoldersModel.h"
#include "views/settings/SettingsForm.h"
#include "views/shared/PathChooser.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Names are not unique here: each removable row gets a button with the same object name, so a
// lookup by name can match several.
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

SettingsFoldersPane::SettingsFoldersPane(ScanService &scan, QWidget *parent) : QWidget(parent), m_scan(scan)
{
    setObjectName(QStringLiteral("settingsFoldersPane"));
    QVBoxLayout *column = SettingsForm::makeScrollingColumn(this);

    auto *fda = SettingsForm::section(FolderAccessHelp::kTitle, this);
    fda->addContent(SettingsForm::caption(FolderAccessHelp::settingsCaption(), fda));
    auto *help = button(FolderAccessHelp::kCommand, QStringLiteral("fullDiskAccessHelp"), fda);
    fda->contentLayout()->addWidget(help, 0, Qt::AlignLeft);
    // Passes the click on as this pane's own signal; the pane opens no help itself.
    connect(help, &QPushButton::clicked, this, &SettingsFoldersPane::fullDiskAccessHelpRequested);
    column->addWidget(fda);

    auto *projects = SettingsForm::section(QStringLiteral("Project folders"), this);
    // Kept because renderProjects parents new rows to this section each time it runs.
    m_projectSection = projects;
    projects->addContent(SettingsForm::caption(
        QStringLiteral("Scans ~/Developer, ~/Projects, ~/Code, and similar when present. Add any other roots (sync "
                       "folders, monorepos) here."),
        projects));
    // An inner layout that holds just the rows, so clearing it leaves the caption above and the
    // Add button below in place.
    m_projectRows = new QVBoxLayout;
    m_projectRows->setSpacing(4);
    projects->contentLayout()->addLayout(m_projectRows);
    auto *addFolder = button(QStringLiteral("Add Folder…"), QStringLiteral("addProjectFolder"), projects);
    projects->contentLayout()->addWidget(addFolder, 0, Qt::AlignLeft);
    connect(addFolder, &QPushButton::clicked, this, &SettingsFoldersPane::addProjectFolders);
    column->addWidget(projects);

    // The zero is a placeholder, replaced by the real count when renderIgnores runs at the end of
    // the constructor.
    m_ignoreSection = SettingsForm::section(SettingsFoldersModel::ignoredHeader(0), this);
    m_ignoreSection->setObjectName(QStringLiteral("ignoredPathsSection"));
    m_ignoreSection->addContent(SettingsForm::caption(
        QStringLiteral("Excluded from scans and findings. You can also ignore items from a finding’s Ignore action."),
        m_ignoreSection));
    m_ignoreRows = new QVBoxLayout;
    m_ignoreRows->setSpacing(4);
    m_ignoreSection->contentLayout()->addLayout(m_ignoreRows);
    auto *addPath = button(QStringLiteral("Add Path…"), QStringLiteral("addIgnoredPath"), m_ignoreSection);
    m_ignoreSection->contentLayout()->addWidget(addPath, 0, Qt::AlignLeft);
    connect(addPath, &QPushButton::clicked, this, &SettingsFoldersPane::addIgnoredPaths);
    column->addWidget(m_ignoreSection);

    auto *access = SettingsForm::section(QStringLiteral("Folder access"), this);
    access->addContent(SettingsForm::caption(
        QStringLiteral("Denied Desktop / Documents / Downloads (and similar) are remembered so Sweepstead does not ask "
                       "again on the next scan."),
        access));
    auto *reset = button(QStringLiteral("Reset folder access decisions"), QStringLiteral("resetFolderAccess"), access);
    access->contentLayout()->addWidget(reset, 0, Qt::AlignLeft);
    connect(reset, &QPushButton::clicked, this, [] { SettingsFoldersModel::resetFolderAccessDecisions(); });
    column->addWidget(access);
    column->addStretch(1);

    // The signal reports later changes only, so the first list is drawn by the direct call below.
    connect(&m_scan, &ScanService::ignoreStoreChanged, this, &SettingsFoldersPane::renderIgnores);
    // The cached custom roots are still empty at this point, so this draws the default folders and
    // the \"No custom folders\" line. The stored roots are read when the pane is shown.
    renderProjects();
    renderIgnores();
}

// Refreshes the cache from storage and redraws, which also picks up roots changed outside this
// pane.
void SettingsFoldersPane::loadCustomRoots()
{
    m_customProjectRoots = ProjectSearchRoots::loadCustom();
    renderProjects();
}

void SettingsFoldersPane::addProjectFolders()
{
    const auto chosen = PathChooser::shared().choose(
        this, {.files = false,
               .folders = true,
               .prompt = QStringLiteral("Add"),
               .message = QStringLiteral("Choose folders that contain developer projects"),
               .nameFilters = {}});
    // No value means nothing was chosen, so the stored list and the rows stay as they are.
    if (!chosen)
        return;
    m_customProjectRoots = SettingsFoldersModel::addProjectFolders(*chosen);
    renderProjects();
}

// The path may be owned by the handler of the very button whose row is redrawn here. It stays
// valid because clearRows defers deleting that button until the click has been handled.
void SettingsFoldersPane::removeProjectFolder(const QString &path)
{
    m_customProjectRoots = SettingsFoldersModel::removeProjectFolder(path);
    renderProjects();
}

void SettingsFoldersPane::addIgnoredPaths()
{
    const auto chosen = PathChooser::shared().choose(
        this, {.files = true,
               .folders = true,
               .prompt = QStringLiteral("Ignore"),
               .message = QStringLiteral("Choose folders or files to exclude from scans"),
               .nameFilters = {}});
    // Nothing is redrawn here; the rows follow the service's change signal.
    if (chosen)
        SettingsFoldersModel::addIgnoredPaths(m_scan, *chosen);
}

void SettingsFoldersPane::showEvent(QShowEvent *event)
{
    // Both lists are read again on every show event, so a pane kept hidden for a while does not
    // come back with old rows.
    loadCustomRoots();
    renderIgnores();
    QWidget::showEvent(event);
}

void SettingsFoldersPane::renderProjects()
{
    SettingsForm::clearRows(m_projectRows);
    QWidget *section = m_projectSection;
    // The home folder and the cached custom roots are combined anew on each redraw, so removing a
    // custom root that is also a default folder can bring back its \"Default\" row.
    for (const auto &row : SettingsFoldersModel::projectRows(QDir::homePath(), m_customProjectRoots)) {
        QWidget *trailing = nullptr;
        // A default row gets a plain tag and no button, since it is not an entry in the stored
        // custom list.
        if (row.isDefault) {
            auto *tag = SettingsForm::secondary(QStringLiteral("Default"), section);
            tag->setFont(QBFont::caption2());
            trailing = tag;
        } else {
            auto *remove = button(QStringLiteral("Remove"), QStringLiteral("removeProjectFolder"), section);
            // Copied for the handler, because the row belongs to the loop's temporary list and is
            // gone by the time of a click.
            const QString path = row.path;
            connect(remove, &QPushButton::clicked, this, [this, path] { removeProjectFolder(path); });
            trailing = remove;
        }
        QWidget *line = SettingsForm::pathRow(row.path, trailing, section);
        line->setObjectName(row.isDefault ? QStringLiteral("defaultProjectRow") : QStringLiteral("customProjectRow"));
        m_projectRows->addWidget(line);
    }
    // Looks at the custom roots alone, so this line can appear beneath default rows.
    if (m_customProjectRoots.isEmpty()) {
        auto *none = SettingsForm::secondary(QStringLiteral("No custom folders"), section);
        none->setObjectName(QStringLiteral("noCustomFolders"));
        m_projectRows->addWidget(none);
    }
}

void SettingsFoldersPane::renderIgnores()
{
    // One copy serves both the header and the rows, so the count matches what is listed: three
    // paths give \"Ignored paths (3)\" and three rows.
    const QStringList paths = m_scan.ignoreStore().paths;
    m_ignoreSection->titleLabel()->setText(SettingsFoldersModel::ignoredHeader(int(paths.size())));
    SettingsForm::clearRows(m_ignoreRows);
    QWidget *section = m_ignoreSection;
    for (const QString &path : paths) {
        auto *remove = button(QStringLiteral("Remove"), QStringLiteral("removeIgnoredPath"), section);
        // The path is captured by value, so the button removes its own entry whatever its position
        // in the list has become.
        connect(remove, &QPushButton::clicked, this,
                [this, path] { SettingsFoldersModel::removeIgnoredPath(m_scan, path); });
        QWidget *line = SettingsForm::pathRow(path, remove, section);
        line->setObjectName(QStringLiteral("ignoredPathRow"));
        m_ignoreRows->addWidget(line);
    }
    // The placeholder and the clear button exclude each other: clearing is offered only when there
    // is at least one path.
    if (paths.isEmpty()) {
        auto *none = SettingsForm::secondary(QStringLiteral("None"), section);
        none->setObjectName(QStringLiteral("noIgnoredPaths"));
        m_ignoreRows->addWidget(none);
    } else {
        auto *clear = button(QStringLiteral("Clear all ignores"), QStringLiteral("clearIgnoredPaths"), section);
        connect(clear, &QPushButton::clicked, this, [this] { SettingsFoldersModel::clearIgnoredPaths(m_scan); });
        m_ignoreRows->addWidget(clear, 0, Qt::AlignLeft);
    }
}
