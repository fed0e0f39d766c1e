#pragma once
#include "views/settings/SettingsPersonalFilesModel.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QSpinBox;
class ScanService;

// The "Personal files" tab: ages and size floors per kind of file on
// steppers, applied by "Apply unused thresholds"; the show-all switch is
// written at once.
class SettingsPersonalFilesPane : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPersonalFilesPane(ScanService &scan, QWidget *parent = nullptr);

    const SettingsPersonalFilesModel &model() const { return m_model; }
    void loadPreferences();
    void applyThresholds();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyShowAllFiles(bool showAll);
    void render();
    ScanService &m_scan;
    SettingsPersonalFilesModel m_model;
    QCheckBox *m_showAll;
    QHash<int, QSpinBox *> m_ages;
    QHash<int, QSpinBox *> m_sizes;
};
