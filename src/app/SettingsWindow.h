#pragma once
#include <QWidget>

class QStackedWidget;

// The Settings window: the terms gate until the current terms are accepted
// (the same store as the main window's gate), then the settings.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    bool showsGate() const;

signals:
    void quitRequested();

private:
    void follow();
    QStackedWidget *m_stack;
};
