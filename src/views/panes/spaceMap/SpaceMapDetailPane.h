#pragma once
#include "views/panes/spaceMap/SpaceFolderPresenter.h"

#include <QStackedWidget>
#include <optional>

class PlaceholderPage;
class QScrollArea;
class SpaceFolderDetail;
class WindowController;

// The detail column of the space map: a protected volume, a folder (mapped,
// live or the listing placeholder) or the placeholder. The file probes of
// the shown folder (Flutter, the Android SDK root, the Trash guard) run once
// per folder on a worker and are applied when they arrive; the summary and
// the projects are read again only when the folder or the results change.
class SpaceMapDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit SpaceMapDetailPane(WindowController *controller, QWidget *parent = nullptr);
    void render();
    SpaceFolderDetail *folderDetail() const { return m_folder; }

private:
    SpaceFolderPresenter::Inputs folderInputs(const SpaceBucket &bucket, bool liveBrowse);
    void showVolume(const ProtectedSystemVolume &volume);
    void startProbes(const SpaceBucket &bucket, const QList<Project> &projects);
    void wireCallbacks();

    WindowController *m_controller;
    PlaceholderPage *m_placeholder;
    QScrollArea *m_volume;
    SpaceFolderDetail *m_folder;
    std::optional<SpaceBucket> m_shownBucket;
    // Read again when the folder or the results change.
    QString m_summaryPath;
    bool m_resultsDirty = true;
    SpaceReclaimSummary m_summary;
    QList<Project> m_projects;
    SpaceFolderPresenter::FindingVerdicts m_findings; // at the shown folder and inside it
    // The probes of one folder path.
    QString m_probedPath;
    quint64 m_probeGeneration = 0;
    SpaceFolderPresenter::Probes m_probes;
};
