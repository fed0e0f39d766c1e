/*
 * Builds the scan controls once and then keeps them in step with the scan service. The service's
 * three change signals all lead to refresh(), which makes a new model from the current state and
 * copies it into the labels and buttons. The click handlers call the service and leave the display
 * to those signals.
 */
#include "views/sidebar/SidebarScanBlock.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "scan/ScanService.h"
#include "views/sidebar/ScanBlockPresenter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SidebarScanBlock::SidebarScanBlock(ScanService *scan, QAction *startScan, QWidget *parent)
    : QWidget(parent),
      m_scan(scan),
      m_start(new QPushButton(startScan->text(), this)),
      m_phase(new QLabel(this)),
      m_path(new QBMiddleElidedLabel(QString(), 1, this)),
      m_controls(new QWidget(this)),
      m_pauseResume(new QPushButton(m_controls)),
      m_stop(new QPushButton(QStringLiteral("Stop"), m_controls))
{
    setObjectName(QStringLiteral("scanBlock"));
    m_start->setObjectName(QStringLiteral("startScanButton"));
    m_phase->setObjectName(QStringLiteral("scanPhase"));
    m_path->setObjectName(QStringLiteral("scanPath"));
    m_pauseResume->setObjectName(QStringLiteral("pauseResumeButton"));
    m_stop->setObjectName(QStringLiteral("stopScanButton"));
    m_phase->setTextFormat(Qt::PlainText);
    m_phase->setFont(QBFont::bodyMedium());
    m_path->setFont(QBFont::caption());
    QBPaint::followTextColor(m_path, QBColor::secondaryText);

    // The button runs the window's action, so Ctrl+R exists once.
    m_start->setDefault(false);
    m_start->setEnabled(startScan->isEnabled());
    m_start->setToolTip(startScan->toolTip());
    connect(m_start, &QPushButton::clicked, startScan, &QAction::trigger);
    // Only the enabled state follows later changes of the action; text and tooltip keep the values
    // read above. With m_start as the context, the connection ends with the button even if the
    // action lives on.
    connect(startScan, &QAction::changed, m_start, [this, startScan] { m_start->setEnabled(startScan->isEnabled()); });

    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_pauseResume);
    controls->addWidget(m_stop);
    // Asks the service at click time instead of trusting the button's last text.
    connect(m_pauseResume, &QPushButton::clicked, this, [this] {
        if (m_scan->isPaused())
            m_scan->resume();
        else
            m_scan->pause();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_scan->stop(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    layout->addWidget(m_start);
    layout->addWidget(m_phase);
    layout->addWidget(m_path);
    layout->addWidget(m_controls);

    connect(scan, &ScanService::progressChanged, this, &SidebarScanBlock::refresh);
    connect(scan, &ScanService::isScanningChanged, this, &SidebarScanBlock::refresh);
    connect(scan, &ScanService::isPausedChanged, this, &SidebarScanBlock::refresh);
    // No signal has come yet, so the first display is set by hand.
    refresh();
}

void SidebarScanBlock::refresh()
{
    // Everything is derived from the state as it is now, so the three signals may arrive in any
    // order or repeat.
    const ScanBlockModel model = ScanBlockModel::make(m_scan->isScanning(), m_scan->isPaused(), m_scan->progress());
    m_phase->setText(model.phase);
    m_path->setFullText(model.path);
    // A hidden label takes no room in the layout, so an empty path leaves no gap.
    m_path->setVisible(!model.path.isEmpty());
    m_controls->setVisible(model.showsControls);
    m_pauseResume->setText(model.pauseTitle);
}
