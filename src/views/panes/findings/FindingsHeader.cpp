/*
 * Builds the coloured panel above a findings list from a presenter plan and a set of callbacks.
 * The constructor lays out everything once, by panel kind, and nothing is updated afterwards: a
 * changed plan or callback needs a new header, which FindingsPane creates. The tint chosen at
 * construction later serves paintEvent as the background wash.
 */
#include "views/panes/findings/FindingsHeader.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBSymbols.h"
#include "design/QBWrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using Panel = FindingsPresenter::Header::Panel;

namespace {

// Expanding sideways lets the text use the width left beside a button, while the label's own
// vertical policy is kept. The colour is copied into the palette once, at creation.
QLabel *label(const QString &text, const QString &name, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QBWrappingLabel(text, parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setSizePolicy(QSizePolicy::Expanding, l->sizePolicy().verticalPolicy());
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

QFont subheadlineSemibold() { return QBFont::style(QBTextStyle::subheadline, QFont::DemiBold); }

// The panel's title over its caption, both wrapping in a narrow column.
void addTitleAndCaption(QBoxLayout *layout, const FindingsPresenter::Header &plan, QWidget *parent)
{
    layout->addWidget(label(plan.title, QStringLiteral("findingsHeader.title"), subheadlineSemibold(),
                            QBColor::primaryText(), parent));
    layout->addWidget(label(plan.caption, QStringLiteral("findingsHeader.caption"), QBFont::caption2(),
                            QBColor::secondaryText(), parent));
}

} // namespace

// The disabled colours carry alpha, which QColor::name leaves out by default; HexArgb writes it as
// #AARRGGBB. A disabled button thus has the tint at 35 percent opacity and its text in white at
// alpha 200 of 255.
void FindingsHeader::makeProminent(QPushButton *button, const QColor &tint)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                                         "border-radius: 6px; padding: 5px 12px; font-weight: 600; }"
                                         "QPushButton:disabled { background-color: %2; color: %3; }")
                              .arg(tint.name(), QBColor::withOpacity(tint, 0.35).name(QColor::HexArgb),
                                   QColor(255, 255, 255, 200).name(QColor::HexArgb)));
}

FindingsHeader::FindingsHeader(const FindingsPresenter::Header &plan, const Actions &actions, QWidget *parent)
    : QWidget(parent), m_tint(plan.panel == Panel::orphans ? QBColor::review() : QBColor::safe())
{
    setObjectName(QStringLiteral("findingsHeader"));
    // Maximum makes the size hint the upper limit for the height, so spare space goes to the list
    // below.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 10, 14, 10);

    switch (plan.panel) {
    case Panel::none:
        break;
    case Panel::safeJunk: {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        addTitleAndCaption(texts, plan, this);
        row->addLayout(texts, 1);
        auto *move = new QPushButton(QStringLiteral("Move safe junk to Trash"), this);
        move->setObjectName(QStringLiteral("moveSafeJunkButton"));
        makeProminent(move, QBColor::safe());
        move->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Needs both the flag and a callback: with the flag true but no callback set, the button
        // stays disabled.
        move->setEnabled(actions.moveSafeJunkEnabled && bool(actions.moveSafeJunk));
        // The callback is copied into the lambda because the actions reference may be to a local
        // of the caller, as in FindingsPane::showHeader. Calling an empty std::function throws,
        // hence the test.
        connect(move, &QPushButton::clicked, this, [run = actions.moveSafeJunk] {
            if (run)
                run();
        });
        row->addWidget(move, 0, Qt::AlignVCenter);
        outer->addLayout(row);
        break;
    }
    case Panel::safeRegenerable: {
        outer->setSpacing(8);
        // The bulk row and the note are independent of each other: the plan may ask for either,
        // both or neither.
        if (plan.showsBulkRow) {
            auto *row = new QHBoxLayout;
            row->setSpacing(12);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            addTitleAndCaption(texts, plan, this);
            row->addLayout(texts, 1);
            row->addSpacing(8);
            auto *review = new QPushButton(QBSymbols::icon(QStringLiteral("checklist"), QBColor::safe()),
                                           QStringLiteral("Review safe junk"), this);
            review->setObjectName(QStringLiteral("reviewSafeJunkButton"));
            review->setAutoDefault(false);
            connect(review, &QPushButton::clicked, this, [run = actions.reviewSafeJunk] {
                if (run)
                    run();
            });
            row->addWidget(review, 0, Qt::AlignVCenter);
            outer->addLayout(row);
        }
        if (!plan.note.isEmpty()) {
            // The tertiary style is the secondary text colour at 70 percent opacity.
            const bool tertiary = plan.noteStyle == FindingsPresenter::Header::NoteStyle::tertiary;
            outer->addWidget(label(plan.note, QStringLiteral("findingsHeader.note"), QBFont::caption2(),
                                   tertiary ? QBColor::withOpacity(QBColor::secondaryText(), 0.7)
                                            : QBColor::secondaryText(),
                                   this));
        }
        break;
    }
    // This panel has no button, so the texts go straight into the outer layout.
    case Panel::orphans:
        outer->setSpacing(4);
        addTitleAndCaption(outer, plan, this);
        break;
    }
}

// Fills the whole widget with the tint at 8 percent opacity; the child labels and buttons draw on
// top.
void FindingsHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBColor::withOpacity(m_tint, 0.08));
}
