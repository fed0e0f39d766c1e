#pragma once
#include <QWidget>

class QBEmptyState;
class QListWidget;
class QPushButton;
class QStackedLayout;
class ReclaimJournalStore;
class WindowController;

// The reclaim journal as a list, newest first, bound to the window's
// journal selection. Each showing refreshes the entries' statuses, so Trash
// copies emptied meanwhile read "Gone from Trash".
class RecentlyReclaimedPane : public QWidget {
    Q_OBJECT
public:
    RecentlyReclaimedPane(ReclaimJournalStore *journal, WindowController *window, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *clearFinishedButton() const { return m_clearFinished; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void syncSelection();

    ReclaimJournalStore *m_journal;
    WindowController *m_window;
    QStackedLayout *m_stack = nullptr;
    QBEmptyState *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_clearFinished = nullptr;
    bool m_rendering = false;
};
