#pragma once
#include <QTabWidget>

class ScanService;
class SettingsFoldersPane;

// The content of the Settings window once the terms are accepted: the tabs
// Scan, Personal files, Folders and About at a fixed size. Each pane reloads
// the scan service's values whenever it is shown.
class SettingsView : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 560;
    static constexpr int fixedHeight = 520;

    explicit SettingsView(ScanService &scan, QWidget *parent = nullptr);

    SettingsFoldersPane *foldersPane() const { return m_folders; }

signals:
    // The Folders tab asks for the Full Disk Access help sheet.
    void fullDiskAccessHelpRequested();

private:
    SettingsFoldersPane *m_folders;
};
