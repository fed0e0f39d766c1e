/*
 * Builds the compact card once, in its constructor, from the text and flags that
 * `ScanCompleteCardPresenter::compact` derives from the inputs. The card keeps neither the inputs
 * nor the plan, so new figures need a new card.
 */
#include "views/panes/biggestWins/SafeJunkCard.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "design/QBPaint.h"
#include "design/QBWrappingLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SafeJunkCard::SafeJunkCard(const ScanCompleteCardPresenter::Inputs &inputs,
                           const BiggestWinsCardParts::Actions &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("safeJunkCard"));
    const ScanCompleteCardPresenter::Compact plan = ScanCompleteCardPresenter::compact(inputs);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 2 + 6, 12, 2 + 6);
    row->setSpacing(10);
    row->addWidget(new QBIconWell(QStringLiteral("checkmark.shield.fill"), QBColor::safe(), 24, this), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *text = new QBWrappingLabel(plan.text, this);
    text->setObjectName(QStringLiteral("safeJunkCard.text"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(QBFont::style(QBTextStyle::caption));
    QBPaint::followTextColor(text, QBColor::secondaryText);
    column->addWidget(text);
    // Two separate tests apply: the plan shows the button when there are safe junk bytes, while
    // `shortcutsEnabled` decides whether it can be used. During a scan it is therefore visible but
    // off.
    if (plan.reviewButton)
        column->addWidget(
            BiggestWinsCardParts::reviewButton(ScanCompleteCardPresenter::shortcutsEnabled(inputs), actions, this), 0,
            Qt::AlignLeft);
    // A null result means there is no note to add, and the column simply ends earlier.
    if (QWidget *also = BiggestWinsCardParts::alsoNote(plan.also, actions, this))
        column->addWidget(also);
    row->addLayout(column, 1);
}
