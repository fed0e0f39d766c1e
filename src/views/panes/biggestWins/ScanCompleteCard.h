#pragma once
#include "views/panes/biggestWins/BiggestWinsCardParts.h"

#include <QWidget>

// The greeting on top of Biggest wins after a scan: a badge, "Scan
// complete", the summary with its Review button, the Also note and Dismiss.
class ScanCompleteCard : public QWidget {
    Q_OBJECT
public:
    ScanCompleteCard(const ScanCompleteCardPresenter::Inputs &inputs, const BiggestWinsCardParts::Actions &actions,
                     QWidget *parent = nullptr);

    // The seal on the badge bounces once (nothing without motion).
    void bounceBadge();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_badge;
};
