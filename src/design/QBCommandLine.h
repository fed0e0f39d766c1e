#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// A command for the user to run themselves: shown in a monospaced, selectable
// line with a Copy button that puts it on the clipboard. Nothing here runs it.
// Children: "<name>.command" (the label) and "<name>.copy" (the button).
class QBCommandLine : public QWidget {
    Q_OBJECT
public:
    QBCommandLine(const QString &command, const QString &name, QWidget *parent = nullptr);

    QString command() const { return m_command; }

private:
    QString m_command;
    QLabel *m_label = nullptr;
    QToolButton *m_copy = nullptr;
};
