#pragma once
#include "views/panes/biggestWins/BiggestWinsPresenter.h"
#include "views/panes/biggestWins/ScanCompleteCardPresenter.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QListWidget;
class QMenu;
class QVBoxLayout;
class WindowController;

// The content column of Biggest wins: the scan-complete card while it is
// raised, then one list of the home drill-in, the compact safe-junk card and
// the ranked wins (or the empty state). The list's selection is the window's
// `insightSelection`, both ways.
class BiggestWinsPane : public QWidget {
    Q_OBJECT
public:
    explicit BiggestWinsPane(WindowController *controller, QWidget *parent = nullptr);

    static constexpr int idRole = Qt::UserRole + 1;

    BiggestWinsPresenter::Inputs inputs() const;
    ScanCompleteCardPresenter::Inputs cardInputs() const;
    void render();

    QListWidget *list() const { return m_list; }
    QWidget *card() const { return m_card; }
    // The context menu of a win's row (the caller owns it); none for an id
    // the list does not show.
    QMenu *contextMenuFor(const QString &insightId);

    // Switches to the space map and lists the home folder.
    static void browseHomeFolder(WindowController &controller);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // `flagChanged`: the window's `showScanCompleteCard` changed since the
    // last render (the badge bounces, a hide may be animated).
    void showCard(bool shown, const ScanCompleteCardPresenter::Inputs &in, bool flagChanged);
    void showRows(const QList<BiggestWinsPresenter::Row> &rows, const ScanCompleteCardPresenter::Inputs &cardIn);
    QWidget *rowWidget(const BiggestWinsPresenter::Row &row, const ScanCompleteCardPresenter::Inputs &cardIn);
    void fitRowHeights();
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_card;
    QListWidget *m_list;
    struct Shown {
        QList<BiggestWinsPresenter::Row> rows;
        QList<ReclaimInsight> insights;
        bool cardShown = false;
        ScanCompleteCardPresenter::Inputs card;
        bool reclaimShellRunning = false;
    };
    std::optional<Shown> m_shown;
    bool m_syncing = false;
};
