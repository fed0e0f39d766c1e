#pragma once
#include "views/window/StatusChip.h"

#include <QWidget>

class QBChip;

// The toolbar item: the status chip, or nothing when there is nothing to say.
class StatusChipView : public QWidget {
    Q_OBJECT
public:
    explicit StatusChipView(QWidget *parent = nullptr);
    void setChip(const StatusChip &chip);
    const StatusChip &chip() const { return m_chip; }

private:
    StatusChip m_chip;
    QBChip *m_view;
};
