#pragma once
#include "reclaim/TrashOccupancy.h"

#include <QDialog>
#include <QSet>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// "Still in use": the applications that hold items the user wants to move
// to the Trash, with Quit and Force Quit for each, Quit All, Cancel and
// "Check again". Nothing is trashed from here; the two callbacks hand
// control back to the Trash flow. Cancel, Escape and the window's close
// button run `onCancel`; Enter presses the focused button, else "Check
// again".
class TrashInUseSheet : public QDialog {
    Q_OBJECT
public:
    TrashInUseSheet(const TrashOccupancy::Report &report, std::function<void()> onCancel,
                    std::function<void()> onCheckAgain, QWidget *parent = nullptr);

    // A newer report while open: the list starts again from its applications.
    void setReport(const TrashOccupancy::Report &report);
    const QList<TrashOccupancy::QuitTarget> &targets() const { return m_targets; }
    const QSet<QString> &quittingIds() const { return m_quitting; }

    void quit(const TrashOccupancy::QuitTarget &target, bool force);
    void quitAll();

    static constexpr double kRecheckSeconds = 0.45;

    void reject() override;

private:
    void render();
    QWidget *targetRow(const TrashOccupancy::QuitTarget &target, QWidget *parent);

    TrashOccupancy::Report m_report;
    std::function<void()> m_onCancel;
    std::function<void()> m_onCheckAgain;
    QList<TrashOccupancy::QuitTarget> m_targets;
    QSet<QString> m_quitting;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};
