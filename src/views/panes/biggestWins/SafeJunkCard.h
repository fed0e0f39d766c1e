#pragma once
#include "views/panes/biggestWins/BiggestWinsCardParts.h"

#include <QWidget>

// The compact safe-junk card of Biggest wins, shown while the scan-complete
// card is not.
class SafeJunkCard : public QWidget {
    Q_OBJECT
public:
    SafeJunkCard(const ScanCompleteCardPresenter::Inputs &inputs, const BiggestWinsCardParts::Actions &actions,
                 QWidget *parent = nullptr);
};
