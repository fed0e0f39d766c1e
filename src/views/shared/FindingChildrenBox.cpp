/*
 * Shows a finding's children as rows with check boxes, device contents that open on demand, and a
 * bar of actions. The presenter decides texts, flags and which buttons appear; the code here turns
 * those plans into widgets. Choices such as the selection and open groups live in the controller:
 * a click changes them there, and its changed signal queues a rebuild that makes the controls
 * anew. Trashing and reclaiming go out through the callbacks, and removing an emulator item goes
 * through the controller. Object names and row properties let a rebuild find the control that had
 * the focus.
 */
#include "views/shared/FindingChildrenBox.h"

#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFlowLayout.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBWrappingLabel.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "reclaim/DesktopShell.h"
#include "views/shared/FindingChildrenPresenter.h"
#include "views/shared/FindingDetailController.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FindingChildrenPresenter;

namespace {

// Names, paths and ids of children are long words: they break where the
// column ends rather than run past it, a path that fits a line starting the
// next one whole. A `copyable` one (a path) offers its text to copy.
QBWrappingLabel *textLabel(const QString &text, QBTextStyle style, QWidget *parent, bool secondary = false,
                           QFont::Weight weight = QFont::Normal, bool copyable = false)
{
    auto *label = QBWrappingLabel::named(text, QString(), parent, copyable);
    label->setFont(QBFont::style(style, weight));
    label->setBreakAnywhere(true);
    label->setKeepsPathsWhole(true);
    if (secondary)
        QBPaint::followTextColor(label, &QBColor::secondaryText);
    return label;
}

QPushButton *borderless(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFont(QBFont::style(QBTextStyle::caption));
    return button;
}

// Button and box titles treat "&" as a mnemonic marker; these texts mean it literally.
QString literal(QString text)
{
    // "Apps & data" becomes "Apps && data", which Qt draws with one ampersand and no shortcut.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Makes a plain container with a column layout free of margins. The layout comes back through
// `layout` for the caller to fill, and belongs to the returned widget.
QWidget *vertical(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

} // namespace

// The title and the frame are made once and stay; only the body inside the frame is replaced
// later. Without a controller the rebuild returns at once, so the box shows its title over an
// empty frame.
FindingChildrenBox::FindingChildrenBox(const Finding &finding, FindingDetailView::Callbacks callbacks,
                                       bool reclaimShellRunning, FindingDetailController *state, QWidget *parent)
    : QWidget(parent),
      m_finding(finding),
      m_callbacks(std::move(callbacks)),
      m_reclaimShellRunning(reclaimShellRunning),
      m_state(state)
{
    setObjectName(QStringLiteral("findingDetail.childrenBox"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    m_title = QBWrappingLabel::named(childrenTitle(finding.ruleId), QStringLiteral("children.title"), this);
    m_title->setBreakAnywhere(true);
    outer->addWidget(m_title);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("children.frame"));
    outer->addWidget(frame);
    m_layout = new QVBoxLayout(frame);
    rebuild();
    if (m_state) {
        // Queued: a control may change the state from inside its own signal.
        connect(m_state, &FindingDetailController::changed, this, &FindingChildrenBox::rebuild, Qt::QueuedConnection);
    }
}

QString FindingChildrenBox::title() const { return m_title->text(); }

// Replaces the whole body with one drawn from the controller's present state. The order matters:
// note the focused control, delete the old body, build the new one, then look for the matching
// control in it.
void FindingChildrenBox::rebuild()
{
    if (!m_state)
        return;
    // The controls are made anew; the keyboard focus goes back to the
    // control standing where the focused one stood (the same check box of
    // the same child), not to whatever Qt picks when it is deleted.
    const std::optional<FocusKey> focus = focusKey();
    if (focus) {
        // The box itself holds the focus while its controls are gone; restoreFocus takes the focus
        // policy back.
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
    delete m_body; // queued from the state's signal, so no control of it is on the stack
    const auto &state = m_state->state();
    QVBoxLayout *stack = nullptr;
    m_body = vertical(m_layout->parentWidget(), 10, &stack);
    m_layout->addWidget(m_body);

    stack->addWidget(textLabel(guidance(m_finding), QBTextStyle::caption, m_body, true));

    // Which of the selection buttons show or are enabled depends on the selection at this moment,
    // which is why a changed selection needs a rebuild.
    const SelectionButtons buttons = selectionButtons(m_finding, state.selectedChildren);
    auto *buttonRow = new QBFlowLayout;
    buttonRow->setSpacing(12);
    buttonRow->setLineSpacing(0);
    // The handlers capture this copy of the pointer by value, since they run long after this
    // method has returned. Passing the box as context to connect ends the connections when the box
    // is destroyed.
    FindingDetailController *controller = m_state;
    if (buttons.showsSelectSuggested) {
        auto *suggested = borderless(QStringLiteral("Select suggested"), QStringLiteral("children.selectSuggested"), m_body);
        connect(suggested, &QPushButton::clicked, this,
                [this, controller] { controller->setSelectedChildren(suggestedSelection(m_finding)); });
        buttonRow->addWidget(suggested);
    }
    auto *all = borderless(QStringLiteral("Select all"), QStringLiteral("children.selectAll"), m_body);
    connect(all, &QPushButton::clicked, this,
            [this, controller] { controller->setSelectedChildren(allChildrenSelection(m_finding)); });
    buttonRow->addWidget(all);
    auto *clear = borderless(QStringLiteral("Clear"), QStringLiteral("children.clear"), m_body);
    clear->setEnabled(buttons.clearEnabled);
    connect(clear, &QPushButton::clicked, this, [controller] { controller->setSelectedChildren({}); });
    buttonRow->addWidget(clear);
    stack->addLayout(buttonRow);

    // This rule's children are split into three parts: devices with data are listed openly, while
    // empty shells and leftovers go into groups that can be folded. Other rules get one flat list.
    if (m_finding.ruleId == QStringLiteral("xcode.core_simulator")) {
        const SimulatorSplit split = splitSimulatorDevices(m_finding.children);
        if (!split.withData.isEmpty()) {
            stack->addWidget(textLabel(withDataHeader(), QBTextStyle::caption, m_body, true, QFont::DemiBold));
            for (const FindingChild &child : split.withData)
                stack->addWidget(childRow(child, int(RowKind::deviceWithData), m_body));
        } else {
            stack->addWidget(textLabel(noDevicesWithData(), QBTextStyle::caption, m_body, true));
        }
        // Adds one foldable group with its explanation, a button selecting its members, and their
        // rows. The outer lambda may capture by reference because it is used only within this
        // call; the handlers inside it outlive the call and copy what they need.
        auto addGroup = [&](const QList<FindingChild> &members, const QString &name, const QString &title,
                            const QString &size, bool expanded, const std::function<void(bool)> &onToggle,
                            const QString &explanation, Qt::TextFormat format, const QString &selectTitle,
                            RowKind kind) {
            // A group with no members leaves no heading behind.
            if (members.isEmpty())
                return;
            QVBoxLayout *inner = nullptr;
            QWidget *content = vertical(m_body, 6, &inner);
            QBWrappingLabel *text = textLabel(explanation, QBTextStyle::caption2, content, true);
            text->setTextFormat(format);
            // Breaking at any character is kept for plain text; a Markdown explanation wraps
            // without it.
            text->setBreakAnywhere(format == Qt::PlainText);
            inner->addWidget(text);
            auto *selectAll = borderless(selectTitle, name + QStringLiteral(".selectAll"), content);
            connect(selectAll, &QPushButton::clicked, this, [controller, members] {
                // Adds the members to whatever is selected when the button is clicked, so choices
                // in other groups remain. The general "Select all" and "Select suggested" replace
                // the selection instead. The set is handed over once, not member by member.
                QSet<QString> selection = controller->state().selectedChildren;
                for (const FindingChild &member : members)
                    selection.insert(member.path);
                controller->setSelectedChildren(selection);
            });
            inner->addWidget(selectAll, 0, Qt::AlignLeft);
            for (const FindingChild &member : members)
                inner->addWidget(childRow(member, int(kind), content));
            stack->addWidget(collapsibleGroup(name, title, size, expanded, onToggle, content, m_body));
        };
        addGroup(split.emptyShells, QStringLiteral("children.emptyShells"), emptyShellsTitle(split.emptyShells.size()),
                 emptyShellsSize(split.emptyShells), state.showEmptySimulatorShells,
                 [controller](bool on) { controller->setShowEmptySimulatorShells(on); }, emptyShellsExplanation(),
                 Qt::MarkdownText, selectAllEmptyShellsTitle(), RowKind::emptyShell);
        addGroup(split.leftovers, QStringLiteral("children.leftovers"), leftoversTitle(split.leftovers.size()), {},
                 state.showSimulatorLeftovers, [controller](bool on) { controller->setShowSimulatorLeftovers(on); },
                 leftoversExplanation(), Qt::PlainText, selectAllLeftoversTitle(), RowKind::leftover);
    } else {
        for (const FindingChild &child : m_finding.children)
            stack->addWidget(childRow(child, int(RowKind::child), m_body));
    }
    // Built last, from the same state as the rows above it, so its buttons agree with the check
    // boxes shown.
    stack->addWidget(actionBar(m_body));
    if (focus)
        restoreFocus(*focus);
}

namespace {

// The nearest value of a row's identifying property, from the widget up.
QString rowProperty(const QWidget *widget, const QWidget *stop, const char *name)
{
    // Climbs from the control towards `stop`, which is itself not asked, and takes the first value
    // found. A check box finds the childPath of its row; an emulator item's button finds its own
    // itemId first and the childPath of the device row further up.
    for (; widget && widget != stop; widget = widget->parentWidget())
        if (const QVariant value = widget->property(name); value.isValid())
            return value.toString();
    // Empty for a control outside any row, such as "Clear", so its object name alone identifies
    // it.
    return {};
}

} // namespace

// Describes the focused control by values that survive its deletion: its object name and the child
// and item it belongs to. A pointer would be dangling after the rebuild.
std::optional<FindingChildrenBox::FocusKey> FindingChildrenBox::focusKey() const
{
    // Asks the window rather than the application, so the place is kept even while another window
    // is active.
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    // Focus outside the body is left alone, and a control without an object name could not be
    // found again.
    if (!focused || !m_body || !m_body->isAncestorOf(focused) || focused->objectName().isEmpty())
        return std::nullopt;
    return FocusKey{focused->objectName(), rowProperty(focused, m_body, "childPath"),
                    rowProperty(focused, m_body, "itemId")};
}

// Gives the focus to the first new control that matches the key. If its row has gone or the
// control is now disabled, no other one is chosen in its place.
void FindingChildrenBox::restoreFocus(const FocusKey &key)
{
    setFocusPolicy(Qt::NoFocus);
    // Object names repeat from row to row, as "children.check" does, so the name only narrows the
    // search and the row properties decide.
    for (QWidget *candidate : m_body->findChildren<QWidget *>(key.objectName)) {
        if (rowProperty(candidate, m_body, "childPath") == key.childPath
            && rowProperty(candidate, m_body, "itemId") == key.itemId && candidate->isEnabled()
            && candidate->focusPolicy() != Qt::NoFocus) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Builds one child's row: check box, optional icon, texts and size, with the device contents below
// where the kind and rule call for them. The kind arrives as an int and is cast back, so callers
// must pass a RowKind value.
QWidget *FindingChildrenBox::childRow(const FindingChild &child, int kindValue, QWidget *parent)
{
    const auto kind = RowKind(kindValue);
    const ChildLabel label = childLabel(child, m_finding.ruleId, kind);
    FindingDetailController *controller = m_state;
    QVBoxLayout *column = nullptr;
    QWidget *row = vertical(parent, 6, &column);
    row->setObjectName(QStringLiteral("children.row"));
    // Identifies the row for the focus search, and also counts for the controls of the device
    // contents nested in it.
    row->setProperty("childPath", child.path);
    column->setContentsMargins(0, 2, 0, 2);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    auto *check = new QCheckBox(row);
    check->setObjectName(QStringLiteral("children.check"));
    // Set before the signal is connected, so drawing the present state is not reported as a user's
    // change, which would start another rebuild.
    check->setChecked(controller->state().selectedChildren.contains(child.path));
    connect(check, &QCheckBox::toggled, this, [controller, path = child.path](bool on) {
        // Reads the selection at the time of the click, not the one the row was built from, so
        // that other changes made in between are kept.
        QSet<QString> selection = controller->state().selectedChildren;
        if (on)
            selection.insert(path);
        else
            selection.remove(path);
        controller->setSelectedChildren(selection);
    });
    line->addWidget(check, 0, Qt::AlignTop);
    if (label.showsIcon)
        line->addWidget(new QBFileIcon(label.iconPath, label.fallbackSymbol, QBColor::info(), 28, true, row), 0,
                        Qt::AlignTop);
    QVBoxLayout *texts = nullptr;
    QWidget *textColumn = vertical(row, 2, &texts);
    texts->addWidget(textLabel(label.name, QBTextStyle::caption, textColumn, false, QFont::Medium));
    if (label.secondLine)
        texts->addWidget(textLabel(*label.secondLine, QBTextStyle::caption2, textColumn, true));
    if (label.pathLine) {
        texts->addWidget(textLabel(*label.pathLine, QBTextStyle::caption2, textColumn, true, QFont::Normal, true));
    }
    line->addWidget(textColumn, 1);
    auto *size = textLabel(label.size, QBTextStyle::caption, row);
    size->setObjectName(QStringLiteral("children.size"));
    line->addWidget(size, 0, Qt::AlignTop);
    column->addLayout(line);

    // The contents go under the whole line, inside the row, so they stay with their device.
    if (rowFlags(kind, m_finding.ruleId).contentsDisclosure)
        column->addWidget(deviceContents(child.path, row));
    return row;
}

// Builds the disclosure under a device row: the arrow line is there in both states, with a spinner
// or counts beside it, and the list of items only when open.
QWidget *FindingChildrenBox::deviceContents(const QString &devicePath, QWidget *parent)
{
    FindingDetailController *controller = m_state;
    const auto &state = controller->state();
    const bool expanded = state.expandedDevices.contains(devicePath);
    const bool loading = state.loadingDevices.contains(devicePath);
    // Contents never loaded have to stay distinct from loaded but empty ones, so an absent key
    // becomes nullopt rather than a default value.
    const std::optional<EmulatorContents> contents = state.contentsByDevice.contains(devicePath)
        ? std::optional<EmulatorContents>(state.contentsByDevice.value(devicePath))
        : std::nullopt;

    QVBoxLayout *column = nullptr;
    QWidget *disclosure = vertical(parent, 4, &column);
    column->setContentsMargins(20, 0, 0, 0);
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    auto *arrow = new QToolButton(disclosure);
    arrow->setObjectName(QStringLiteral("device.disclosure"));
    arrow->setAutoRaise(true);
    arrow->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    arrow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    arrow->setText(literal(deviceContentsTitle(m_finding.ruleId)));
    arrow->setFont(QBFont::style(QBTextStyle::caption, QFont::Medium));
    // The handler asks for the opposite of what was drawn. It needs no update of its own, since
    // the rebuild makes a new arrow with the new value.
    connect(arrow, &QToolButton::clicked, this,
            [controller, devicePath, expanded] { controller->setDeviceExpanded(devicePath, !expanded); });
    labelRow->addWidget(arrow);
    // While loading, the spinner takes the place of the counts, even if earlier contents are still
    // held.
    if (loading) {
        auto *spinner = new QProgressBar(disclosure);
        spinner->setObjectName(QStringLiteral("device.spinner"));
        // Equal limits of zero make the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumSize(48, 8);
        labelRow->addWidget(spinner);
    } else if (contents) {
        auto *counts = textLabel(deviceCountsText(contents, false), QBTextStyle::caption2, disclosure, true);
        counts->setObjectName(QStringLiteral("device.counts"));
        labelRow->addWidget(counts);
    }
    labelRow->addStretch(1);
    column->addLayout(labelRow);
    // A closed device stops here, so no item widgets are made for it.
    if (!expanded)
        return disclosure;

    QVBoxLayout *list = nullptr;
    QWidget *content = vertical(disclosure, 8, &list);
    content->setObjectName(QStringLiteral("device.contents"));
    list->setContentsMargins(0, 4, 0, 0);
    // The namespace is spelled out because the member function of the same name would hide the
    // presenter's.
    const DeviceContents plan = FindingChildrenPresenter::deviceContents(contents, loading, state.showSystemItems.value(devicePath, false));
    if (plan.statusNote)
        list->addWidget(textLabel(*plan.statusNote, QBTextStyle::caption2, content, true));
    if (plan.showsSystemToggle) {
        auto *toggle = new QCheckBox(QStringLiteral("Show system apps"), content);
        toggle->setObjectName(QStringLiteral("device.showSystem"));
        toggle->setFont(QBFont::style(QBTextStyle::caption2));
        toggle->setChecked(state.showSystemItems.value(devicePath, false));
        connect(toggle, &QCheckBox::toggled, this,
                [controller, devicePath](bool on) { controller->setShowsSystemItems(devicePath, on); });
        list->addWidget(toggle);
    }
    if (plan.message) {
        auto *message = textLabel(*plan.message, QBTextStyle::caption2, content, true);
        message->setObjectName(QStringLiteral("device.message"));
        list->addWidget(message);
    }
    // One answer for all the items: it depends on the removal under way and on the finding's
    // safety, not on the item.
    const bool buttonsEnabled = itemButtonEnabled(state.removingItemId, m_finding.safety);
    for (const EmulatorReclaimItem &item : plan.items) {
        auto *row = new QWidget(content);
        row->setObjectName(QStringLiteral("emulatorItem"));
        // Together with the childPath of the enclosing device row this tells apart equal items on
        // two devices.
        row->setProperty("itemId", item.id);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(8);
        QVBoxLayout *texts = nullptr;
        QWidget *textColumn = vertical(row, 2, &texts);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        titleRow->addWidget(textLabel(item.title, QBTextStyle::caption, textColumn, false, QFont::Medium));
        titleRow->addWidget(textLabel(itemKindLabel(item), QBTextStyle::caption2, textColumn, true));
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        texts->addWidget(textLabel(item.detail, QBTextStyle::caption2, textColumn, true, QFont::Normal, true));
        line->addWidget(textColumn, 1);
        line->addWidget(textLabel(formatByteCount(item.size), QBTextStyle::caption, row), 0, Qt::AlignTop);
        auto *remove = new QPushButton(itemButtonTitle(item), row);
        remove->setObjectName(QStringLiteral("emulatorItem.remove"));
        remove->setEnabled(buttonsEnabled);
        // The callback of this finding goes with the request, so a removal
        // confirmed later reports to the pane that asked for it.
        connect(remove, &QPushButton::clicked, this,
                [controller, devicePath, item, onRemoved = m_callbacks.onEmulatorItemRemoved] {
                    controller->requestItemRemoval(devicePath, item, onRemoved);
                });
        line->addWidget(remove, 0, Qt::AlignTop);
        // Only the item being removed is dimmed; the effect is owned by the row and goes with it
        // at the next rebuild.
        if (state.removingItemId == item.id) {
            auto *dim = new QGraphicsOpacityEffect(row);
            dim->setOpacity(0.5);
            row->setGraphicsEffect(dim);
        }
        list->addWidget(row);
    }
    column->addWidget(content);
    return disclosure;
}

// Wraps ready-made content under an arrow line. Unlike the device contents, what is folded away
// here is still built and merely hidden. `name` identifies the group, and with ".disclosure"
// added, its arrow.
QWidget *FindingChildrenBox::collapsibleGroup(const QString &name, const QString &title, const QString &size,
                                              bool expanded, const std::function<void(bool)> &onToggle,
                                              QWidget *content, QWidget *parent)
{
    QVBoxLayout *column = nullptr;
    QWidget *group = vertical(parent, 4, &column);
    group->setObjectName(name);
    auto *labelRow = new QHBoxLayout;
    auto *arrow = new QToolButton(group);
    arrow->setObjectName(name + QStringLiteral(".disclosure"));
    arrow->setAutoRaise(true);
    arrow->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    arrow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    arrow->setText(literal(title));
    arrow->setFont(QBFont::style(QBTextStyle::caption, QFont::DemiBold));
    connect(arrow, &QToolButton::clicked, this, [onToggle, expanded] { onToggle(!expanded); });
    labelRow->addWidget(arrow);
    labelRow->addStretch(1);
    if (!size.isEmpty())
        labelRow->addWidget(textLabel(size, QBTextStyle::caption, group, true));
    column->addLayout(labelRow);
    // The content was made under another parent. Changing the parent hides a widget, so its
    // visibility has to be set after this, not before.
    content->setParent(group);
    content->setVisible(expanded);
    column->addWidget(content);
    return group;
}

// Works out the bar from the selection, the running state of a remover and the callbacks present,
// then creates only the buttons the plan contains. A missing reclaim callback is passed to the
// presenter as false.
QWidget *FindingChildrenBox::actionBar(QWidget *parent)
{
    const ActionBar plan = FindingChildrenPresenter::actionBar(
        m_finding, m_state->state().selectedChildren, m_reclaimShellRunning, bool(m_callbacks.onReclaimSelectedChildren),
        pathExists, m_callbacks.childTrashRefusal);
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("children.actionBar"));
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *buttons = new QWidget(bar);
    column->addWidget(buttons);
    auto *row = new QBFlowLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *reveal = borderless(QStringLiteral("Show selected in ") + PlatformTerms::fileManager, QStringLiteral("children.reveal"), bar);
    reveal->setEnabled(plan.revealEnabled);
    // The path is optional, so the handler checks it as well as relying on the button being
    // disabled.
    connect(reveal, &QPushButton::clicked, this, [path = plan.revealPath] {
        if (path)
            DesktopShell::shared().reveal(*path);
    });
    row->addWidget(reveal);
    // The file manager button keeps a line to itself; the buttons that remove things start on the
    // next.
    row->addBreak();
    if (plan.nativeReclaim) {
        auto *native = new QPushButton(plan.nativeReclaim->title, bar);
        native->setObjectName(QStringLiteral("children.reclaim"));
        native->setEnabled(plan.nativeReclaim->enabled);
        native->setDefault(true);
        // The children are those of the plan the title was made from, so the button acts on what
        // it announces; a changed selection brings a new bar with a new list.
        connect(native, &QPushButton::clicked, this, [this, children = plan.nativeReclaimChildren] {
            if (m_callbacks.onReclaimSelectedChildren)
                m_callbacks.onReclaimSelectedChildren(children);
        });
        row->addWidget(native);
    }
    if (plan.trash) {
        auto *trash = new QPushButton(plan.trash->title, bar);
        trash->setObjectName(QStringLiteral("children.trash"));
        trash->setEnabled(plan.trash->enabled);
        // Hands over paths only. The callback is tested at the click, because the plan can contain
        // this button without one being set.
        connect(trash, &QPushButton::clicked, this, [this, paths = plan.trashPaths] {
            if (m_callbacks.onTrashChildren)
                m_callbacks.onTrashChildren(paths);
        });
        row->addWidget(trash);
    }
    if (plan.trashRefusal) {
        // Why the Trash button is off, and what to do instead.
        QBWrappingLabel *refusal = textLabel(*plan.trashRefusal, QBTextStyle::caption, bar, true, QFont::Normal, true);
        refusal->setObjectName(QStringLiteral("children.trashRefusal"));
        column->addWidget(refusal);
    }
    return bar;
}
