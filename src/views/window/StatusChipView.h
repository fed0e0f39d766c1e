#pragma once
#include "views/window/StatusChip.h"

#include <QLabel>

// The toolbar chip of the window; empty (hidden) when there is nothing to say.
class StatusChipView : public QLabel {
    Q_OBJECT
public:
    explicit StatusChipView(QWidget *parent = nullptr);
    void setChip(const StatusChip &chip);
    const StatusChip &chip() const { return m_chip; }

private:
    StatusChip m_chip;
};
