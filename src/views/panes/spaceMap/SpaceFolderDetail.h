#pragma once
#include "views/panes/spaceMap/SpaceFolderPresenter.h"

#include <QScrollArea>
#include <functional>
#include <optional>

class AndroidSdkPanel;
class QVBoxLayout;

// Renders the folder detail model: hero, panels, breakdown boxes, the
// Android SDK panel, the children panel and the action bar. The SDK panel
// lives as long as this view, so that its listing is not redone on every
// render; the rest is rebuilt when the model changes.
class SpaceFolderDetail : public QScrollArea {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const SpaceBucket &)> selectChild; // top offenders, idle children
        std::function<void(const Project &)> showProject;
        std::function<void(const SpaceBucket &)> drillInto;   // children panel
        std::function<void(const SpaceBucket &, QWidget *, const QPoint &)> childMenu;
        std::function<void(SpaceFolderPresenter::WasteRow::Opens)> openWaste;
        std::function<void()> open, reveal, browse, openBestList, trash;
    };

    explicit SpaceFolderDetail(QWidget *parent = nullptr);
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void show(const SpaceFolderPresenter::Detail &detail, qint64 usedBytes, qint64 browseGeneration);
    AndroidSdkPanel *sdkPanel() const { return m_sdk; }
    const std::optional<SpaceFolderPresenter::Detail> &shown() const { return m_shown; }

private:
    void rebuild(const SpaceFolderPresenter::Detail &detail);

    Callbacks m_callbacks;
    QVBoxLayout *m_column;
    QWidget *m_top = nullptr;
    AndroidSdkPanel *m_sdk;
    QWidget *m_bottom = nullptr;
    std::optional<SpaceFolderPresenter::Detail> m_shown;
    qint64 m_shownUsed = 0;
};
