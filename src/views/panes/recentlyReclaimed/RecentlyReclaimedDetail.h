#pragma once
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPresenter.h"

#include <QPointer>
#include <QWidget>

class QLabel;
#include <QMessageBox>
class QPushButton;
class QVBoxLayout;
class ReclaimJournalStore;
class WindowController;

// One journal entry with the action that fits it (Put Back, Open Photos, or
// why nothing can be done); with none selected, the restore limits.
class RecentlyReclaimedDetail : public QWidget {
    Q_OBJECT
public:
    RecentlyReclaimedDetail(ReclaimJournalStore *journal, WindowController *window, QWidget *parent = nullptr);

    std::optional<QString> statusMessage() const { return m_statusMessage; }
    // The "Could not restore" alert while it is up.
    QMessageBox *restoreErrorAlert() const { return m_alert; }

private:
    void render();
    void putBack();
    void openPhotos();
    void showMessage(const QString &text);

    ReclaimJournalStore *m_journal;
    WindowController *m_window;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    std::optional<QString> m_statusMessage;
    QPointer<QMessageBox> m_alert;
    RecentlyReclaimedPresenter::Detail m_shown;
};
