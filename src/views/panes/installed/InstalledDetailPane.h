#pragma once
#include "views/shared/InstalledItemDetailView.h"

#include <QPointer>
#include <QStackedWidget>

class ConfirmationActions;
class PlaceholderPage;
class WindowController;

// The detail column beside the Installed list: the selected item's detail,
// or "Select an install" when nothing is selected or the item is gone.
class InstalledDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    InstalledDetailPane(WindowController *controller, ConfirmationActions *actions, QWidget *parent = nullptr);

    void render();
    InstalledItemDetailView *detailView() const { return m_view; }
    PlaceholderPage *placeholder() const { return m_placeholder; }

private:
    WindowController *m_controller;
    QPointer<ConfirmationActions> m_actions;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<InstalledItemDetailView> m_view;
};
