/*
 * Lays out and paints the large card that greets the user after a scan. The constructor asks
 * `ScanCompleteCardPresenter::card` which parts to show and builds them once, so later changes in
 * the inputs do not reach an existing card. Clicks leave through the callbacks in `actions`. The
 * rounded background is painted by the card itself beneath its children, so the layout margins and
 * the painted insets have to agree.
 */
#include "views/panes/biggestWins/ScanCompleteCard.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBMotion.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The 44-point round badge with the seal, which can bounce.
class CardBadge : public QWidget {
public:
    explicit CardBadge(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("scanCompleteCard.badge"));
        setFixedSize(44, 44);
        setProperty("symbolName", QStringLiteral("checkmark.seal.fill"));
    }

    // Each animation step stores the new scale and schedules a repaint; `paintEvent` then reads
    // `m_scale`, so the widget's own size and the layout around it stay unchanged.
    void bounce()
    {
        QBMotion::bounce(this, [this](qreal scale) {
            m_scale = scale;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QBColor::withOpacity(QBColor::safe(), 0.28));
        gradient.setColorAt(1, QBColor::withOpacity(QBColor::accent(), 0.12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(rect());
        // Scales the seal about the badge's centre at 22, 22. At scale 1 it is 22 wide and starts
        // at 11; at 1.2 it is 26.4 wide and starts at 8.8. The 22s depend on the fixed size of 44.
        const qreal side = 22 * m_scale;
        const QRectF seal(22 - side / 2, 22 - side / 2, side, side);
        QBSymbols::paint(&painter, seal, QStringLiteral("checkmark.seal.fill"), QBColor::safe());
    }

private:
    qreal m_scale = 1;
};

} // namespace

ScanCompleteCard::ScanCompleteCard(const ScanCompleteCardPresenter::Inputs &inputs,
                                   const BiggestWinsCardParts::Actions &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanCompleteCard"));
    const ScanCompleteCardPresenter::Card plan = ScanCompleteCardPresenter::card(inputs);
    auto *row = new QHBoxLayout(this);
    // 12 left and right and 8 on top around the card, 14 inside it.
    row->setContentsMargins(12 + 14, 8 + 14, 12 + 14, 14);
    row->setSpacing(12);
    m_badge = new CardBadge(this);
    row->addWidget(m_badge, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto *title = new QLabel(ScanCompleteCardPresenter::kTitle, this);
    title->setObjectName(QStringLiteral("scanCompleteCard.title"));
    title->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
    texts->addWidget(title);
    // The summary is absent when none of the presenter's three totals reaches one byte; the title
    // then stands without it.
    if (plan.summary) {
        auto *summary = new QLabel(*plan.summary, this);
        summary->setWordWrap(true);
        summary->setObjectName(QStringLiteral("scanCompleteCard.summary"));
        summary->setTextFormat(Qt::PlainText);
        summary->setFont(QBFont::style(QBTextStyle::callout));
        QBPaint::followTextColor(summary, QBColor::secondaryText);
        texts->addWidget(summary);
    }
    if (plan.reviewButton)
        texts->addWidget(BiggestWinsCardParts::reviewButton(ScanCompleteCardPresenter::shortcutsEnabled(inputs),
                                                            actions, this),
                         0, Qt::AlignLeft);
    if (QWidget *also = BiggestWinsCardParts::alsoNote(plan.also, actions, this))
        texts->addWidget(also);
    if (plan.startAtTop) {
        auto *hint = new QLabel(ScanCompleteCardPresenter::kStartAtTop, this);
        hint->setObjectName(QStringLiteral("scanCompleteCard.startAtTop"));
        hint->setFont(QBFont::style(QBTextStyle::caption2));
        QBPaint::followTextColor(hint, QBColor::secondaryText);
        texts->addWidget(hint);
    }
    // The stretch gives spare width to the texts, which keeps the dismiss button at the right
    // edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);

    auto *dismiss = new QToolButton(this);
    dismiss->setObjectName(QStringLiteral("scanCompleteCard.dismiss"));
    dismiss->setAutoRaise(true);
    dismiss->setIcon(QBSymbols::icon(QStringLiteral("xmark.circle.fill"), QBColor::secondaryText()));
    dismiss->setIconSize(QSize(18, 18));
    dismiss->setProperty("symbolName", QStringLiteral("xmark.circle.fill"));
    dismiss->setToolTip(QStringLiteral("Dismiss"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    // The lambda holds its own copy of the callback, so `actions` need not outlive the
    // constructor. An empty callback makes the click do nothing.
    connect(dismiss, &QToolButton::clicked, this, [run = actions.dismiss] {
        if (run)
            run();
    });
    row->addWidget(dismiss, 0, Qt::AlignTop);
    // As tall as its texts need at the width it is given: in a narrow
    // column they take more lines than at its preferred width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// The cast holds because the constructor assigns `m_badge` a `CardBadge` and nothing else sets it.
// The header can only name it as a `QWidget`, since the class is local to this file.
void ScanCompleteCard::bounceBadge() { static_cast<CardBadge *>(m_badge)->bounce(); }

void ScanCompleteCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The extra half pixel centres the 1-wide outline on a pixel row, so it stays crisp. In a card
    // 400 wide the path runs from 12.5 to 387.5, and the left stroke covers 12 to 13.
    const QRectF card = QRectF(rect()).adjusted(12.5, 8.5, -12.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter.fillPath(path, QBColor::withOpacity(QBColor::safe(), 0.10));
    painter.setPen(QPen(QBColor::withOpacity(QBColor::safe(), 0.28), 1));
    // No brush has been set, so this draws the outline alone over the fill.
    painter.drawPath(path);
}
