#pragma once
#include "views/shared/FindingDetailView.h"

#include <QPointer>
#include <QStackedWidget>

class FindingDetailController;
class PlaceholderPage;
class WindowController;

// The detail column beside the findings list: the selected finding's detail,
// or "Select a finding" when nothing is selected or the finding is gone.
class FindingsDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    FindingsDetailPane(WindowController *controller, FindingDetailController *detailState, QWidget *parent = nullptr);

    // Follows the window state and the scan's findings.
    void render();

    FindingDetailView *detailView() const { return m_view; }
    PlaceholderPage *placeholder() const { return m_placeholder; }

private:
    WindowController *m_controller;
    FindingDetailController *m_detailState;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<FindingDetailView> m_view;
};
