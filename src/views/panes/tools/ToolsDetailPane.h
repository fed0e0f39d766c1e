#pragma once
#include <QPointer>
#include <QStackedWidget>

class PlaceholderPage;
class ToolEntryDetail;
class WindowController;

// The detail column beside the version managers: the selected manager, else
// the manager of a `tool` filter, else "Select a version manager". The
// detail is rebuilt, with fresh callbacks, whenever its entry changes.
class ToolsDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit ToolsDetailPane(WindowController *controller, QWidget *parent = nullptr);

    void render();

    ToolEntryDetail *detailView() const;
    PlaceholderPage *placeholder() const { return m_placeholder; }

private:
    WindowController *m_controller;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<ToolEntryDetail> m_view;
};
