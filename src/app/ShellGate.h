#pragma once
#include <QObject>

class MainWindow;
class QStackedWidget;
class TermsAcceptanceView;

// Holds the main window's gate and content in one stack: the terms gate
// until the current terms are accepted, then the content. Each time the
// content comes on screen the start-up sequence runs; before acceptance only
// the statistics store is made (it stays local).
class ShellGate : public QObject {
    Q_OBJECT
public:
    explicit ShellGate(MainWindow &window);

    QStackedWidget *stack() const { return m_stack; }
    bool showsContent() const;

signals:
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    MainWindow &m_window;
    QStackedWidget *m_stack;
    TermsAcceptanceView *m_gate;
};
