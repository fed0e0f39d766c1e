/*
 * Builds the widgets shared by the cards that sum up a scan: the review button and a note with up
 * to two links. Callers pass their behaviour in as functions, and each button keeps its own copy
 * of the one it runs, so the Actions struct need not outlive the call. An empty function makes a
 * click do nothing.
 */
#include "views/panes/biggestWins/BiggestWinsCardParts.h"

#include "design/QBColor.h"
#include "design/QBElidingButton.h"
#include "design/QBFlowLayout.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"
#include <QLabel>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace BiggestWinsCardParts {

namespace {
// Makes a button look like a text link. The connection uses the button as its context, so it ends
// when the button is destroyed.
QPushButton *linkButton(const QString &title, const QString &name, const std::function<void()> &action, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(QBFont::style(QBTextStyle::caption2));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
                              .arg(QBColor::accent().name()));
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action)
            action();
    });
    return button;
}
} // namespace

// The button is drawn through a style sheet, with separate colours for the disabled state. The
// caller decides whether it is enabled; nothing here updates that later.
QPushButton *reviewButton(bool enabled, const Actions &actions, QWidget *parent)
{
    // In the window's narrowest column its title ends with an ellipsis
    // rather than run past the card's edge.
    auto *button = new QBElidingButton(QBSymbols::icon(QStringLiteral("checklist"), QBColor::safe()),
                                       ScanCompleteCardPresenter::kReviewTitle, parent);
    button->setObjectName(QStringLiteral("reviewSafeJunkButton"));
    button->setProperty("symbolName", QStringLiteral("checklist"));
    button->setToolTip(QBText::plainToolTip(ScanCompleteCardPresenter::kReviewHelp));
    button->setAutoDefault(false);
    button->setEnabled(enabled);
    // Maximum lets the button shrink below its preferred width but not grow past it, which is what
    // gives the title a reason to elide.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The translucent colours are written as HexArgb because the default form of name() drops the
    // alpha: a border at 0.45 opacity would come out solid.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 6px; "
                                         "padding: 4px 10px; background: %3; }"
                                         "QPushButton:disabled { color: %4; border-color: %5; }")
                              .arg(QBColor::safe().name(), QBColor::withOpacity(QBColor::safe(), 0.45).name(QColor::HexArgb),
                                   QBColor::withOpacity(QBColor::safe(), 0.10).name(QColor::HexArgb),
                                   QBColor::secondaryText().name(),
                                   QBColor::withOpacity(QBColor::secondaryText(), 0.3).name(QColor::HexArgb)));
    // Copies out just the one function, since actions is a reference and may be gone by the time
    // of the click.
    QObject::connect(button, &QPushButton::clicked, button, [run = actions.reviewSafeJunk] {
        if (run)
            run();
    });
    return button;
}

// Returns null when the note is not to be shown, so callers must check before adding the result to
// a layout. Either link can be absent independently of the other.
QWidget *alsoNote(const ScanCompleteCardPresenter::AlsoNote &note, const Actions &actions, QWidget *parent)
{
    if (!note.shown)
        return nullptr;
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("alsoCleanManuallyNote"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *text = new QLabel(note.text, box);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("alsoCleanManuallyNote.text"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(QBFont::style(QBTextStyle::caption2));
    // Passes the colour function itself, not a colour value, unlike the style sheets above, which
    // take their colours when the button is built.
    QBPaint::followTextColor(text, QBColor::secondaryText);
    column->addWidget(text);
    // The links go on onto a second line in a narrow column.
    auto *links = new QBFlowLayout;
    links->setSpacing(8);
    links->setLineSpacing(2);
    if (note.safeRegenerableLink)
        links->addWidget(linkButton(QStringLiteral("Safe regenerable"), QStringLiteral("openSafeRegenerableLink"),
                                    actions.openSafeRegenerable, box));
    if (note.needsReviewLink)
        links->addWidget(linkButton(QStringLiteral("Needs review"), QStringLiteral("openNeedsReviewLink"),
                                    actions.openNeedsReview, box));
    column->addLayout(links);
    return box;
}

} // namespace BiggestWinsCardParts
