#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QPushButton;

// Told when no terminal could be opened to run an official remover: which
// terminals were tried, how to choose one ($TERMINAL), and the exact command
// to run by hand, with "Copy Command" (which leaves the alert up) and "OK".
// Nothing here runs the command.
class NoTerminalAlert : public QDialog {
    Q_OBJECT
public:
    NoTerminalAlert(const QString &label, const QString &command, QWidget *parent = nullptr);

    // The alert's explanation for the terminals tried (each candidate's
    // program, in order, as `TerminalLauncher::candidates` gives them).
    static QString message(const QString &label, const QList<QStringList> &candidates);

    QString command() const { return m_command; }
    QPushButton *copyButton() const { return m_copy; }

private:
    QString m_command;
    QPushButton *m_copy;
};
