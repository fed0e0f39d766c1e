#pragma once
#include <QStringList>
#include <QWidget>

class QBPanel;
class QVBoxLayout;
class ScanService;

// The "Folders" tab: folder access help, project search roots, the
// ignore list (shown live from the scan service) and the reset of
// remembered folder refusals. Each change is stored at once.
class SettingsFoldersPane : public QWidget {
    Q_OBJECT
public:
    explicit SettingsFoldersPane(ScanService &scan, QWidget *parent = nullptr);

    QStringList customProjectRoots() const { return m_customProjectRoots; }
    void loadCustomRoots();
    void addProjectFolders();
    void removeProjectFolder(const QString &path);
    void addIgnoredPaths();

signals:
    // "Folder Access Help…": the window presents the help sheet.
    void fullDiskAccessHelpRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void renderProjects();
    void renderIgnores();
    ScanService &m_scan;
    QStringList m_customProjectRoots;
    QVBoxLayout *m_projectRows;
    QVBoxLayout *m_ignoreRows;
    QBPanel *m_projectSection;
    QBPanel *m_ignoreSection;
};
