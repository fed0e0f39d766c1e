#pragma once
#include "views/settings/SettingsScanModel.h"

#include <QWidget>

class QLabel;
class QSlider;
class ScanService;

// The "Scan" tab: the large-item threshold on a slider, handed to the scan
// service by "Apply threshold". Reloaded from the service at every show.
class SettingsScanPane : public QWidget {
    Q_OBJECT
public:
    // The slider counts tenths of a megabyte, so it moves (almost) freely.
    static constexpr int sliderScale = 10;

    explicit SettingsScanPane(ScanService &scan, QWidget *parent = nullptr);

    const SettingsScanModel &model() const { return m_model; }
    void loadThreshold();
    void applyThreshold();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    ScanService &m_scan;
    SettingsScanModel m_model;
    QSlider *m_slider;
    QLabel *m_value;
};
