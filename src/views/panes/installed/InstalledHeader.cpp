/*
 * Builds the strip above the installed list: two segmented pickers, a count, and an optional
 * summary row with a shortcut button. Clicks go out through the callbacks given at construction,
 * and the owner pushes the resulting state back in through setContent, so the header holds no
 * choice of its own beyond what the buttons show. The pickers and the count sit in a grid that is
 * refilled as one line or two whenever a resize crosses the width they need.
 */
#include "views/panes/installed/InstalledHeader.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "design/QBWrappingLabel.h"
#include "model/EnumText.h"
#include "views/panes/installed/InstalledPresenter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int showMaximum = 280;
constexpr int sortMaximum = 200;

void secondary(QWidget *widget) { QBPaint::followTextColor(widget, &QBColor::secondaryText); }

// A segmented picker: exclusive checkable buttons side by side.
template <typename Enum, size_t N>
QWidget *picker(const QString &name, const QString &title, const Enum (&values)[N], QString (*label)(Enum),
                int maximum, QButtonGroup **group, QWidget *parent)
{
    // The box owns the layout, the buttons and the button group, so destroying it also destroys
    // the group handed back through the out parameter. Each button's id is its index in the values
    // array, which is how the click handlers and setContent find their way back to the enum value.
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAccessibleName(title);
    // Laid out for 10-point text; grows with larger text so its words fit.
    box->setMaximumWidth(QBFont::scaled(maximum));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *group = new QButtonGroup(box);
    (*group)->setExclusive(true);
    for (size_t i = 0; i < N; ++i) {
        auto *button = new QToolButton(box);
        button->setObjectName(name + QLatin1Char('.') + rawValue(values[i]));
        button->setText(label(values[i]));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
        (*group)->addButton(button, int(i));
    }
    return box;
}

} // namespace

InstalledHeader::InstalledHeader(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("installed.header"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);

    m_scope = picker(QStringLiteral("installed.scope"), QStringLiteral("Show"), InstalledPresenter::scopes,
                     &InstalledPresenter::scopeLabel, showMaximum, &m_scopeGroup, this);
    m_sort = picker(QStringLiteral("installed.sort"), QStringLiteral("Sort"), InstalledPresenter::sorts,
                    &InstalledPresenter::sortLabel, sortMaximum, &m_sortGroup, this);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("installed.count"));
    m_count->setFont(QBFont::caption2());
    secondary(m_count);
    m_pickers = new QGridLayout;
    m_pickers->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_pickers);
    // Has to follow the creation of both pickers, the count and the grid, since it moves all of
    // them. It also gives m_wide its first value, which the resize handler compares against.
    arrange(true);

    m_summaryRow = new QWidget(this);
    auto *summary = new QHBoxLayout(m_summaryRow);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(6);
    summary->addWidget(new QBSymbolLabel(QStringLiteral("chevron.left.forwardslash.chevron.right"), QBColor::accent(),
                                         QBFont::caption2().pointSizeF(), m_summaryRow),
                       0, Qt::AlignTop);
    m_summary = new QBWrappingLabel(QString(), m_summaryRow);
    m_summary->setObjectName(QStringLiteral("installed.summary"));
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(QBFont::caption2());
    secondary(m_summary);
    summary->addWidget(m_summary, 1);
    m_showInterpreters = new QPushButton(QStringLiteral("Show interpreters"), m_summaryRow);
    m_showInterpreters->setObjectName(QStringLiteral("installed.showInterpreters"));
    m_showInterpreters->setFlat(true);
    m_showInterpreters->setAutoDefault(false);
    m_showInterpreters->setCursor(Qt::PointingHandCursor);
    m_showInterpreters->setFont(QBFont::caption2());
    QPalette palette = m_showInterpreters->palette();
    palette.setColor(QPalette::ButtonText, QBColor::accent());
    m_showInterpreters->setPalette(palette);
    m_showInterpreters->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    summary->addWidget(m_showInterpreters, 0, Qt::AlignTop);
    outer->addWidget(m_summaryRow);

    // idClicked fires for clicks and not for setChecked, so pushing state in through setContent
    // does not echo back as a new choice. Each callback may be left empty; its clicks then do
    // nothing outside the header.
    connect(m_scopeGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.scope)
            m_actions.scope(InstalledPresenter::scopes[id]);
    });
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_actions.sort)
            m_actions.sort(InstalledPresenter::sorts[id]);
    });
    connect(m_showInterpreters, &QPushButton::clicked, this, [this] {
        if (m_actions.showInterpreters)
            m_actions.showInterpreters();
    });
}

void InstalledHeader::setContent(InstalledListScope scope, InstalledListSort sort, qsizetype shown,
                                 const QString &summary)
{
    // Reads three entries from both arrays and expects a button for each, so a change to the
    // number of scopes or sorts must be matched here. An exclusive group refuses to uncheck its
    // current button: moving from entry 0 to entry 2, the false for 0 is ignored, and checking 2
    // then releases it.
    for (int i = 0; i < 3; ++i) {
        m_scopeGroup->button(i)->setChecked(InstalledPresenter::scopes[i] == scope);
        m_sortGroup->button(i)->setChecked(InstalledPresenter::sorts[i] == sort);
    }
    m_count->setText(InstalledPresenter::countText(shown));
    m_summary->setText(summary);
    // Hiding the row takes the button with it, so the shortcut needs a summary to be seen. The
    // button is also hidden while the interpreters are already the chosen scope.
    m_summaryRow->setVisible(!summary.isEmpty());
    m_showInterpreters->setVisible(scope != InstalledListScope::interpreters);
}

// Can be called at any time: removing a widget from the grid neither deletes nor reparents it, and
// is harmless for one not yet added, as on the first call.
void InstalledHeader::arrange(bool wide)
{
    m_wide = wide;
    for (QWidget *widget : {m_scope, m_sort, static_cast<QWidget *>(m_count)})
        m_pickers->removeWidget(widget);
    // Stretch factors belong to the grid, not to the widgets, so they survive the removal and are
    // reset here.
    for (int c = 0; c < 4; ++c)
        m_pickers->setColumnStretch(c, 0);
    if (wide) {
        m_pickers->setHorizontalSpacing(10);
        m_pickers->addWidget(m_scope, 0, 0);
        m_pickers->addWidget(m_sort, 0, 1);
        m_pickers->addWidget(m_count, 0, 2);
    } else {
        m_pickers->setHorizontalSpacing(10);
        m_pickers->setVerticalSpacing(8);
        // The scope picker spans three columns, so its width does not push the count away from the
        // sort picker in the row below.
        m_pickers->addWidget(m_scope, 0, 0, 1, 3, Qt::AlignLeft);
        m_pickers->addWidget(m_sort, 1, 0);
        m_pickers->addWidget(m_count, 1, 1);
    }
    // Column 3 stays empty in both arrangements and takes the spare width, which keeps the
    // controls together on the left.
    m_pickers->setColumnStretch(3, 1);
}

void InstalledHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The one-line arrangement while the pickers and the count fit.
    const int needed = m_scope->sizeHint().width() + m_sort->sizeHint().width() + m_count->sizeHint().width() + 20
                     + 24;
    const bool wide = event->size().width() >= needed;
    // Size hints do not depend on the arrangement, so the result cannot flip back and forth at one
    // width, and the grid is refilled only when the answer changes.
    if (wide != m_wide)
        arrange(wide);
}
