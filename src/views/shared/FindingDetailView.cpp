/*
 * Builds the detail pane for one finding, from the title down to the action buttons. The texts
 * come from FindingDetailPresenter, clicks leave through the callbacks, and the state that must
 * survive a rebuild of this widget stays in the FindingDetailController. The Return key is bound
 * to the pane itself and picks its target by looking up the children's remover button by name when
 * pressed.
 */
#include "views/shared/FindingDetailView.h"

#include "design/QBDialogKeys.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBReclaimControls.h"
#include "design/QBSymbolLabel.h"
#include "design/QBFlowLayout.h"
#include "design/QBWrappingLabel.h"
#include "platform/PlatformTerms.h"
#include "reclaim/BackgroundItems.h"
#include "views/shared/DetailScroll.h"
#include "views/shared/FindingChildrenBox.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/FindingDetailPresenter.h"
#include "views/shared/SettingsPanes.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adding the content to the layout makes the group its Qt parent, so the parent a caller gave it
// at creation is only temporary.
QGroupBox *box(const QString &title, QWidget *content, const QString &name, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(content);
    return group;
}

// Passes the colour function rather than a colour, so the colour can be asked for again later.
void secondary(QWidget *widget) { QBPaint::followTextColor(widget, &QBColor::secondaryText); }

} // namespace

FindingDetailView::FindingDetailView(const Finding &finding, Callbacks callbacks, bool reclaimShellRunning,
                                     FindingDetailController *state, QWidget *parent,
                                     std::optional<TrashRefusal> trashRefusal)
    : QScrollArea(parent),
      m_finding(finding),
      m_callbacks(std::move(callbacks)),
      m_reclaimShellRunning(reclaimShellRunning),
      m_trashRefusal(std::move(trashRefusal)),
      m_state(state)
{
    DetailScroll::setUp(this, QStringLiteral("findingDetail"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Reads the member, not the parameter: trashRefusal was moved from in the initializer list,
    // and so was callbacks.
    const FindingDetailPresenter::Plan plan = FindingDetailPresenter::plan(finding, m_trashRefusal);
    const auto [page, columnWidget, column] = DetailScroll::makePage(this, QStringLiteral("findingDetail.page"),
                                                                     maximumWidth + 48);
    page->setAutoFillBackground(false);

    auto *title = QBWrappingLabel::named(plan.title, QStringLiteral("findingDetail.title"), columnWidget);
    title->setFont(QBFont::style(QBTextStyle::title2, QFont::DemiBold));
    column->addWidget(title);

    auto *safetyRow = new QHBoxLayout;
    safetyRow->setSpacing(6);
    const QFont subheadline = QBFont::style(QBTextStyle::subheadline);
    safetyRow->addWidget(new QBSymbolLabel(plan.safetySymbol, QBColor::secondaryText(), subheadline.pointSizeF(),
                                           columnWidget));
    auto *safety = new QLabel(plan.safetyText, columnWidget);
    safety->setObjectName(QStringLiteral("findingDetail.safety"));
    safety->setFont(subheadline);
    secondary(safety);
    safetyRow->addWidget(safety);
    safetyRow->addStretch(1);
    column->addLayout(safetyRow);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(16);
    facts->setVerticalSpacing(6);
    // Fact i fills row i of the grid, with the label in column 0 and the value in column 1, so the
    // order set by the presenter is the order on screen.
    for (int i = 0; i < plan.facts.size(); ++i) {
        auto *label = new QLabel(plan.facts[i].label, columnWidget);
        secondary(label);
        facts->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *value =
            QBWrappingLabel::named(plan.facts[i].value, QStringLiteral("findingDetail.fact"), columnWidget, true);
        // Values such as rule ids can be long and have no spaces; breaking anywhere lets them wrap
        // in a narrow column.
        value->setBreakAnywhere(true);
        // The value labels share one object name, so this property is what tells them apart.
        value->setProperty("factLabel", plan.facts[i].label);
        facts->addWidget(value, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // Spare width goes to the values, which keeps the label column as narrow as its longest label.
    facts->setColumnStretch(1, 1);
    column->addLayout(facts);

    column->addWidget(box(QStringLiteral("Why"),
                          QBWrappingLabel::named(plan.why, QStringLiteral("findingDetail.why"), columnWidget),
                          QStringLiteral("findingDetail.whyBox"), columnWidget));
    // The box is left out when there is neither a refusal nor a hint.
    if (plan.howToReclaim) {
        auto *howTo = QBWrappingLabel::named(*plan.howToReclaim, QStringLiteral("findingDetail.howTo"), columnWidget, true);
        // A refusal names the item and the folder it is about: paths kept whole.
        howTo->setKeepsPathsWhole(true);
        column->addWidget(box(plan.howToTitle, howTo, QStringLiteral("findingDetail.howToBox"), columnWidget));
    }
    auto *path = QBWrappingLabel::named(plan.path, QStringLiteral("findingDetail.path"), columnWidget, true);
    path->setBreakAnywhere(true);
    column->addWidget(box(QStringLiteral("Path"), path, QStringLiteral("findingDetail.pathBox"), columnWidget));
    // Added to the column even when it stays empty, which fixes its place between the path box and
    // the actions.
    m_childrenSlot = new QVBoxLayout;
    m_childrenSlot->setSpacing(10);
    column->addLayout(m_childrenSlot);
    // The children box works on the controller's state, so without a controller it is not built,
    // even for a finding that has children.
    if (plan.showsChildren && m_state)
        m_childrenSlot->addWidget(new FindingChildrenBox(finding, m_callbacks, reclaimShellRunning, m_state, columnWidget));
    column->addWidget(buildActionsRow());
    // Takes up the height left over, so a short page stays at the top instead of spreading out.
    column->addStretch(1);
    setWidget(page);

    QBDialogKeys::bindEnter(this, QStringLiteral("findingDetail.returnShortcut"), [this] { runReturnAction(); });
}

void FindingDetailView::runReturnAction()
{
    // The selected children's official remover comes first; without one
    // that can run, the finding's own remover.
    auto *childrenRemover = findChild<QPushButton *>(QStringLiteral("children.reclaim"));
    // Falls through when the button does not exist or is disabled. Otherwise click() sends the key
    // press down the same path as a mouse click on it.
    if (childrenRemover && childrenRemover->isEnabled()) {
        childrenRemover->click();
        return;
    }
    // Follows the rule of the preferred button, which is disabled while a reclaim command runs.
    // The callback is tested too, because calling an empty std::function throws.
    if (m_finding.reclaimShell && !m_reclaimShellRunning && m_callbacks.onReclaimShell)
        m_callbacks.onReclaimShell();
}

QWidget *FindingDetailView::buildActionsRow()
{
    // One line where the column is wide enough; in a narrow one the reclaim
    // buttons go on onto the next line, at its right end.
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("findingDetail.actions"));
    auto *layout = new QBFlowLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->setLineSpacing(8);
    auto addButton = [&](const QString &title, const QString &name, std::function<void()> action) {
        auto *button = new QPushButton(title, row);
        button->setObjectName(name);
        // In a dialog a push button is auto-default and would answer Enter when focused; turning
        // that off leaves the key to the shortcut bound in the constructor.
        button->setAutoDefault(false);
        // The action is copied into the handler, and an empty one makes the click do nothing.
        connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        layout->addWidget(button);
        return button;
    };
    addButton(PlatformTerms::showInFileManager, QStringLiteral("findingDetail.reveal"), m_callbacks.onReveal);
    addButton(QStringLiteral("Ignore"), QStringLiteral("findingDetail.ignore"), m_callbacks.onIgnore);
    // The plan is built again just for this flag. It depends on the rule id alone, so leaving out
    // the refusal makes no difference here.
    if (FindingDetailPresenter::plan(m_finding).offersOpenLoginItems) {
        auto *open = addButton(QStringLiteral("Open Login Items…"), QStringLiteral("findingDetail.openLoginItems"),
                               [] { BackgroundItems::shared().openLoginItemsSettings(); });
        // Hidden rather than not created where the platform lacks the pane, so the button can
        // still be found by its name.
        open->setVisible(SettingsPanes::loginItemsAvailable);
    }
    layout->addBreak();
    auto *controls = new QBReclaimControls(
        FindingDetailPresenter::reclaimControls(m_finding, m_reclaimShellRunning, m_callbacks.onReclaimShell,
                                                m_callbacks.onTrash, m_trashRefusal),
        row);
    controls->setObjectName(QStringLiteral("findingDetail.reclaimControls"));
    // Maps the object names given by the shared controls to the names of this pane, so
    // "reclaimTrash" becomes "findingDetail.trash".
    static const QList<QPair<const char *, const char *>> names{{"reclaimPreferred", "findingDetail.reclaimShell"},
                                                                {"reclaimTrash", "findingDetail.trash"},
                                                                {"reclaimMore", "findingDetail.more"}};
    // A control that was not created, such as a Trash button that is not offered, is skipped.
    for (const auto &[from, to] : names)
        if (QWidget *widget = controls->findChild<QWidget *>(QString::fromLatin1(from)))
            widget->setObjectName(QString::fromLatin1(to));
    // The menu entry is a QAction and not a QWidget, so the loop above cannot find it and it is
    // renamed separately.
    if (QAction *item = controls->findChild<QAction *>(QStringLiteral("reclaimMoreTrash")))
        item->setObjectName(QStringLiteral("findingDetail.moreTrash"));
    layout->addWidget(controls);
    return row;
}
