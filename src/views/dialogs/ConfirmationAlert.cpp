/*
 * Lays out a fixed-size question dialog and turns its two buttons into the signals cancelled and
 * confirmed. forState() takes symbol, texts and label from the window state and passes them to the
 * constructor, so its kinds share one layout. Dismissing the dialog runs through reject(), while
 * the destructive button emits confirmed and then closes through accept() only if
 * m_closesOnConfirm is still true.
 */
#include "views/dialogs/ConfirmationAlert.h"

#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBSymbols.h"
#include "design/QBWrappingLabel.h"
#include "views/window/Confirmations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmationAlert::ConfirmationAlert(const QString &symbolName, const QString &title, const QString &message,
                                     const QString &destructiveLabel, QWidget *parent)
    : QDialog(parent), m_message(new QBWrappingLabel(message, this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_destructive(new QPushButton(destructiveLabel, this))
{
    setWindowTitle(title);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("confirmSymbol"));
    icon->setProperty("symbolName", symbolName);
    // The pixmap is drawn once, for the screen scale at construction. It carries no name, so the
    // property above keeps the symbol identifiable on the label.
    icon->setPixmap(QBSymbols::pixmap(symbolName, QBColor::review(), 40, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icon->setFixedWidth(52);

    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    // A QLabel otherwise guesses the format and would render a title that looks like markup as
    // rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(QBFont::style(QBTextStyle::title3, QFont::DemiBold));

    // Notes carry paths and names read from disk: never rich text. A path
    // starts a line whole rather than leaving its first "/" at the end of
    // the line before; the text is copied whole from the context menu.
    m_message->setObjectName(QStringLiteral("confirmMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setKeepsPathsWhole(true);
    // Together with the icon column, spacing and margins this makes the dialog at least 20 + 52 +
    // 12 + 380 + 20 = 484 wide.
    m_message->setMinimumWidth(380);
    m_message->setMaximumWidth(460);

    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_destructive->setObjectName(QStringLiteral("confirmDestructive"));
    // Enter confirms only where the user put the focus on the destructive
    // button; the default, which Enter presses from anywhere else, is Cancel.
    m_cancel->setDefault(true);
    m_cancel->setAutoDefault(true);
    m_destructive->setAutoDefault(true);
    QBDialogKeys::enterFollowsFocus(this);
    // Changes the text colour in a copy and sets it back, so the button's other colours stay as
    // they were.
    QPalette palette = m_destructive->palette();
    palette.setColor(QPalette::ButtonText, QBColor::danger());
    m_destructive->setPalette(palette);

    auto *text = new QVBoxLayout;
    text->setSpacing(8);
    text->addWidget(heading);
    text->addWidget(m_message);
    text->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(icon);
    top->addLayout(text, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_destructive);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog keeps to the layout's size hint: the user cannot resize it, but it adjusts when
    // setMessage() changes the space the text needs.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_cancel, &QPushButton::clicked, this, &ConfirmationAlert::reject);
    connect(m_destructive, &QPushButton::clicked, this, [this] {
        // Directly connected slots run before the flag is read, so they can still change it. For
        // the same reason they must not delete the alert outright; deleteLater() leaves it alive
        // for the check.
        emit confirmed();
        if (m_closesOnConfirm)
            accept();
    });
}

ConfirmationAlert *ConfirmationAlert::forState(ConfirmationPresenter::Kind kind, const WindowState &state,
                                               QWidget *parent)
{
    using Kind = ConfirmationPresenter::Kind;
    const QString title = ConfirmationPresenter::title(kind, state);
    if (kind == Kind::trashInUse) {
        auto *sheet = new ConfirmationAlert(QStringLiteral("hand.raised"), title,
                                            Confirmations::trashInUseReport(state).userMessage(),
                                            QStringLiteral("Check again"), parent);
        // The sheet stays up after "Check again", so it can be pressed repeatedly until the caller
        // closes the sheet or the user cancels.
        sheet->setClosesOnConfirm(false);
        // Checking again destroys nothing: an ordinary default button.
        sheet->destructiveButton()->setPalette(sheet->palette());
        // A dialog has one default button, so this takes the role from Cancel, which the
        // constructor gave it.
        sheet->destructiveButton()->setDefault(true);
        return sheet;
    }
    const QString symbol = kind == Kind::trash ? QStringLiteral("trash") : QStringLiteral("exclamationmark.triangle");
    return new ConfirmationAlert(symbol, title, Confirmations::alertMessage(kind, state),
                                 Confirmations::destructiveLabel(kind, state), parent);
}

void ConfirmationAlert::reject()
{
    // Emitted before the base class closes the dialog, so directly connected slots still find it
    // open.
    emit cancelled();
    QDialog::reject();
}

QString ConfirmationAlert::message() const { return m_message->text(); }

void ConfirmationAlert::setMessage(const QString &message) { m_message->setText(message); }
