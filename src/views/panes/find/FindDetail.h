#pragma once
#include "views/panes/find/FindDetailPresenter.h"

#include <QPointer>
#include <QStackedWidget>
#include <functional>

class FindingDetailController;
class FindingDetailView;
class PlaceholderPage;
class QVBoxLayout;
class WindowController;

// The detail column in Find: the selected hit's finding, install or Biggest
// win in that item's own detail under the Find context strip, else the
// generic hit detail, else "Select a Find result".
class FindDetail : public QStackedWidget {
    Q_OBJECT
public:
    // The detail pane of an install, placed under the strip. Without one,
    // the hit's generic detail stands in.
    using InstalledDetailBuilder = std::function<QWidget *(const InstalledItem &item, QWidget *parent)>;

    explicit FindDetail(WindowController *controller, QWidget *parent = nullptr);

    void setInstalledDetailBuilder(InstalledDetailBuilder builder);

    void render();

    PlaceholderPage *placeholder() const { return m_placeholder; }
    // The page shown for a hit (none while the placeholder shows).
    QWidget *hitPage() const { return m_page; }
    const FindDetailPresenter::Choice &shown() const { return m_shown; }
    FindingDetailController *findingState() const { return m_findingState; }

private:
    struct Key {
        FindDetailPresenter::Choice choice;
        bool reclaimShellRunning = false;
        bool brewRunning = false;
        bool operator==(const Key &) const = default;
    };
    Key keyFor(const FindDetailPresenter::Choice &choice) const;
    void build(const FindDetailPresenter::Choice &choice);
    QWidget *genericDetail(const GlobalSearchHit &hit, QWidget *parent);

    WindowController *m_controller;
    FindingDetailController *m_findingState;
    PlaceholderPage *m_placeholder;
    QPointer<QWidget> m_page;
    FindDetailPresenter::Choice m_shown;
    std::optional<Key> m_key;
    InstalledDetailBuilder m_installedBuilder;
};
