/*
 * Carries the large-item threshold between the slider, the working copy m_model and the scan
 * service. Dragging changes only the copy and the label, which shows the value rounded to tens.
 * applyThreshold() rounds the copy itself, sends it on in bytes and redraws. Each show reads the
 * service again, so a position that was not applied is lost.
 */
#include "views/settings/SettingsScanPane.h"

#include "design/QBColor.h"
#include "design/QBPanel.h"
#include "scan/ScanService.h"
#include "views/settings/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

SettingsScanPane::SettingsScanPane(ScanService &scan, QWidget *parent) : QWidget(parent), m_scan(scan)
{
    setObjectName(QStringLiteral("settingsScanPane"));
    QVBoxLayout *column = SettingsForm::makeScrollingColumn(this);
    auto *section = SettingsForm::section(QStringLiteral("Large threshold"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Minimum size"), section));
    row->addStretch(1);
    m_value = SettingsForm::secondary(QString(), section);
    m_value->setObjectName(QStringLiteral("thresholdValue"));
    row->addWidget(m_value);
    section->contentLayout()->addLayout(row);

    m_slider = new QSlider(Qt::Horizontal, section);
    m_slider->setObjectName(QStringLiteral("thresholdSlider"));
    // Positions run from 100 to 20000; a single step is 1 MB and a page step 100 MB.
    m_slider->setRange(int(SettingsScanModel::minimumMB) * sliderScale, int(SettingsScanModel::maximumMB) * sliderScale);
    m_slider->setSingleStep(sliderScale);
    m_slider->setPageStep(100 * sliderScale);
    section->contentLayout()->addWidget(m_slider);
    section->contentLayout()->addWidget(SettingsForm::caption(
        QStringLiteral("Filters rule findings and the space map. Installed apps always lists every install."), section));

    auto *apply = new QPushButton(QStringLiteral("Apply threshold"), section);
    apply->setObjectName(QStringLiteral("applyThreshold"));
    section->contentLayout()->addWidget(apply, 0, Qt::AlignLeft);
    column->addWidget(section);
    column->addStretch(1);

    // Position 1234 stores 123.4 MB, and the label reads 120 MB.
    connect(m_slider, &QSlider::valueChanged, this, [this](int tenths) {
        m_model.thresholdMB = double(tenths) / sliderScale;
        m_value->setText(m_model.valueText());
    });
    connect(apply, &QPushButton::clicked, this, &SettingsScanPane::applyThreshold);
    render();
}

void SettingsScanPane::loadThreshold()
{
    m_model.load(m_scan.largeThreshold());
    render();
}

void SettingsScanPane::applyThreshold()
{
    m_scan.setLargeThreshold(m_model.apply());
    // apply() has moved the copy to the rounded value, so the handle must follow, from 123.4 to
    // 120.
    render();
}

void SettingsScanPane::showEvent(QShowEvent *event)
{
    loadThreshold();
    QWidget::showEvent(event);
}

void SettingsScanPane::render()
{
    // Keeps the slider's clamping and rounding to tenths out of the copy. The handler does not
    // run, so the label is set here as well.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(m_model.thresholdMB * sliderScale)));
    m_value->setText(m_model.valueText());
}
