/*
 * Builds a scrolling column from a GenericPlan: hero, path panel, optional explanation panels and
 * an action bar. The content is fixed at construction, so a different hit needs a new widget. The
 * two buttons run the callbacks kept in m_actions, and the Return shortcut clicks the open button,
 * so keyboard and mouse take the same route.
 */
#include "views/panes/find/FindHitDetail.h"

#include "design/QBDialogKeys.h"

#include "design/QBActionBar.h"
#include "design/QBFont.h"
#include "design/QBPanel.h"
#include "design/QBWrappingLabel.h"
#include "views/shared/DetailScroll.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Plain text shows paths and explanations literally even when they contain characters that look
// like markup. The expanding width lets the label wrap across the full column.
QLabel *panelText(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

// Wraps a label in a titled panel; the object names of panel and label are given separately, so
// each can be looked up on its own.
QBPanel *panel(const QString &title, QLabel *content, const QString &name, QWidget *parent)
{
    auto *box = new QBPanel(title, nullptr, parent);
    box->setObjectName(name);
    box->addContent(content);
    return box;
}

} // namespace

FindHitDetail::FindHitDetail(const FindDetailPresenter::GenericPlan &plan, Actions actions, QWidget *parent)
    : QScrollArea(parent), m_actions(std::move(actions))
{
    DetailScroll::setUp(this, QStringLiteral("findHitDetail"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);

    // makePage supplies the outer page, the column widget limited to kMaximumWidth and that
    // column's layout. Children are parented to the column widget, while the page is what the
    // scroll area receives at the end.
    const auto [page, columnWidget, column] = DetailScroll::makePage(this, QString(),
                                                                     FindDetailPresenter::kMaximumWidth);
    page->setAutoFillBackground(false);
    columnWidget->setObjectName(QStringLiteral("findHitDetail.column"));

    auto *hero = new QBDetailHero(plan.hero, columnWidget);
    hero->setObjectName(QStringLiteral("findHitDetail.hero"));
    column->addWidget(hero);

    QLabel *path = panelText(plan.path, QStringLiteral("findHitDetail.path"), columnWidget);
    path->setFont(QBFont::caption2());
    // Makes the path selectable with the mouse so it can be copied.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(panel(QStringLiteral("Path"), path, QStringLiteral("findHitDetail.pathPanel"), columnWidget));
    if (plan.why) {
        column->addWidget(panel(QStringLiteral("Why"), panelText(*plan.why, QStringLiteral("findHitDetail.why"), columnWidget),
                                QStringLiteral("findHitDetail.whyPanel"), columnWidget));
        // The hint is nested under the reason, so a plan with how but no why shows neither panel.
        if (plan.how)
            column->addWidget(panel(QStringLiteral("How to reclaim / restore"),
                                    panelText(*plan.how, QStringLiteral("findHitDetail.how"), columnWidget),
                                    QStringLiteral("findHitDetail.howPanel"), columnWidget));
    }

    auto *bar = new QBActionBar(columnWidget);
    bar->setObjectName(QStringLiteral("findHitDetail.actions"));
    auto *reveal = new QPushButton(FindPresenter::kRevealTitle, bar);
    reveal->setObjectName(QStringLiteral("findHitDetail.reveal"));
    // Auto-default would let this button take over as the dialog's default when focused; only the
    // open button should have that role.
    reveal->setAutoDefault(false);
    connect(reveal, &QPushButton::clicked, this, [this] {
        // Either callback may be empty, in which case the click does nothing; calling an empty
        // std::function would throw.
        if (m_actions.reveal)
            m_actions.reveal();
    });
    bar->addWidget(reveal);
    m_open = new QPushButton(FindPresenter::kOpenInListTitle, bar);
    m_open->setObjectName(QStringLiteral("findHitDetail.openInList"));
    m_open->setAutoDefault(false);
    m_open->setDefault(true); // drawn as the default action; Return works through the shortcut below
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_actions.openInList)
            m_actions.openInList();
    });
    bar->addWidget(m_open);
    bar->addStretch();
    column->addWidget(bar);
    column->addStretch(1);
    // Set once the column is filled; the scroll area owns the page from here on.
    setWidget(page);

    // The QPointer turns null when the button is destroyed, so a late Return is ignored. Going
    // through click() also means a disabled button does not respond.
    QBDialogKeys::bindEnter(this, QStringLiteral("findHitDetail.returnShortcut"),
                            [open = QPointer<QPushButton>(m_open)] {
                                if (open)
                                    open->click();
                            });
}
