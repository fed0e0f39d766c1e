/*
 * Shows a window-modal alert with an explanation, the command to run by hand and two buttons. The
 * constructor takes the candidate list from `TerminalLauncher` and passes it to `message`, which
 * is static and depends on its arguments alone, so the wording can be had without a dialog. The
 * command is kept in `m_command` for the copy button as well as shown in a label.
 */
#include "views/dialogs/NoTerminalAlert.h"

#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "reclaim/TerminalLauncher.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps Qt from guessing the format: a command holding "<" or "&" shows exactly as
    // it must be typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString NoTerminalAlert::message(const QString &label, const QList<QStringList> &candidates)
{
    QStringList tried;
    // An empty candidate is skipped because `first` needs at least one element. A program listed
    // twice with different arguments is named once, at its first place.
    for (const QStringList &candidate : candidates)
        if (!candidate.isEmpty() && !tried.contains(candidate.first()))
            tried.append(candidate.first());
    return QStringLiteral("Sweepstead could not open a terminal to run ") + label + QStringLiteral(".\n\nTried: ")
         + tried.join(QStringLiteral(", "))
         + QStringLiteral(".\n\nTo choose a terminal, install one of these or set the TERMINAL environment variable to "
                          "its program (for example TERMINAL=kitty) before starting Sweepstead. Or run the command "
                          "yourself:");
}

NoTerminalAlert::NoTerminalAlert(const QString &label, const QString &command, QWidget *parent)
    : QDialog(parent), m_command(command)
{
    setObjectName(QStringLiteral("noTerminalAlert"));
    QBDialogKeys::enterFollowsFocus(this);
    setWindowTitle(QStringLiteral("No terminal found"));
    setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);

    QLabel *title = plainLabel(QStringLiteral("No terminal found"), QStringLiteral("noTerminalAlert.title"), this);
    title->setFont(QBFont::style(QBTextStyle::title3, QFont::DemiBold));
    column->addWidget(title);
    column->addWidget(
        plainLabel(message(label, TerminalLauncher::candidates()), QStringLiteral("noTerminalAlert.message"), this));
    QLabel *line = plainLabel(command, QStringLiteral("noTerminalAlert.command"), this);
    line->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(line);

    auto *buttons = new QDialogButtonBox(this);
    // The action role does not make the button box emit `accepted`, so copying leaves the dialog
    // open. The OK button has the accept role and closes it through the connection below.
    m_copy = buttons->addButton(QStringLiteral("Copy Command"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("noTerminalAlert.copy"));
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("noTerminalAlert.ok"));
    ok->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(m_command);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    setMinimumWidth(480);
}
