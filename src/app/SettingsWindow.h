#pragma once
#include <QDialog>

class QStackedWidget;
class ScanService;
class SettingsView;

// The Settings window: the terms gate until the current terms are accepted
// (the same store as the main window's gate), then the settings.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(ScanService &scan, QWidget *parent = nullptr);

    bool showsGate() const;
    SettingsView *view() const { return m_view; }

signals:
    void quitRequested();

private:
    void follow();
    void showFullDiskAccessHelp();
    QStackedWidget *m_stack;
    SettingsView *m_view;
};
