#pragma once
// The reclaim controls beside an item: its preferred action and moving it to
// the Trash (under "More" when there is a preferred action). The owner asks
// for confirmation inside the actions.
#include "design/ReclaimControlsPlan.h"

#include <QWidget>

class QBReclaimControls : public QWidget
{
    Q_OBJECT
public:
    using Config = ReclaimControlsConfig;

    explicit QBReclaimControls(const Config &config, QWidget *parent = nullptr);

    const ReclaimControlsPlan &plan() const { return m_plan; }

private:
    Config m_config;
    ReclaimControlsPlan m_plan;
};
