/*
 * Shows the applications in use and lets the user ask them to quit, rebuilding its whole content
 * whenever its state changes. The state is the report, the targets still listed and the ids being
 * quit; `render` turns it into widgets through `TrashInUsePresenter::sheet`. `quit` marks a
 * target, redraws, sends the request and looks again after `kRecheckSeconds`, dropping the target
 * if it no longer runs. An empty list does not close the sheet: it switches to the text without
 * targets, and going on is left to the two callbacks.
 */
#include "views/dialogs/TrashInUseSheet.h"

#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFocusHold.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "platform/DelayedCalls.h"
#include "platform/RunningApps.h"
#include "views/dialogs/TrashInUsePresenter.h"
#include "views/shared/FreshBody.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

// Makes a secondary-coloured label whose text may wrap. Plain text matters here because file
// names, which can hold markup characters, are shown through it.
QLabel *wrapping(const QString &text, const QFont &font, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QBPaint::followTextColor(label, QBColor::secondaryText);
    return label;
}

// Shows the icon of the application's .desktop file (Icon=) in `label`, if
// it has one.
void showApplicationIcon(QLabel *label, const TrashOccupancy::QuitTarget &target)
{
    std::optional<RunningApplication> app
        = TrashInUsePresenter::runningApplication(target, RunningApps::shared().applications());
    // The id of the running application wins over the one stored in the target, which serves only
    // when the application is not found or has no id. Without either there is nothing to look up
    // and the label stays blank at its fixed size.
    QString id = app ? app->bundleIdentifier : QString();
    if (id.isEmpty() && target.bundleIdentifier)
        id = *target.bundleIdentifier;
    if (id.isEmpty())
        return;
    const auto desktopFile = QBIconCache::desktopFileForId(id);
    const auto icon = desktopFile ? QBIconCache::desktopFileIcon(*desktopFile) : std::nullopt;
    if (!icon)
        return;
    // An icon value without a leading slash is a name in the icon theme, and one with it is a file
    // path. A theme that lacks the name leaves the label blank.
    if (!icon->startsWith(QLatin1Char('/'))) {
        const QIcon themed = QIcon::fromTheme(*icon);
        if (!themed.isNull())
            label->setPixmap(themed.pixmap(28, 28));
        return;
    }
    // A file named by the desktop file: decoded on a worker as every icon
    // file is, and only a regular file of an icon's size.
    const QString path = *icon;
    const auto show = [label](const QImage &image) { label->setPixmap(QPixmap::fromImage(image)); };
    // An image returned at once is shown below. Otherwise the callback, which is handed no image,
    // asks the cache for it again by the same path and size.
    const auto image = QBIconCache::shared().imageWithoutWaiting(path, 28, label, [path, show] {
        if (const auto made = QBIconCache::shared().image(path, 28))
            show(*made);
    });
    if (image)
        show(*image);
}

} // namespace

TrashInUseSheet::TrashInUseSheet(const TrashOccupancy::Report &report, std::function<void()> onCancel,
                                 std::function<void()> onCheckAgain, QWidget *parent)
    : QDialog(parent), m_report(report), m_onCancel(std::move(onCancel)), m_onCheckAgain(std::move(onCheckAgain)),
      m_targets(report.appsToQuit)
{
    setObjectName(QStringLiteral("trashInUseSheet"));
    setWindowTitle(TrashInUsePresenter::kTitle);
    // The layout must exist before `render`, which puts the body into it. It stays for the life of
    // the sheet while the body inside is replaced.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    QBDialogKeys::enterFollowsFocus(this);
    render();
}

void TrashInUseSheet::setReport(const TrashOccupancy::Report &report)
{
    // `m_quitting` is left as it is, so an application whose quit is still pending keeps its
    // buttons disabled if the new report lists it too. A recheck already scheduled then works on
    // the new list, as it finds its target by id.
    m_report = report;
    m_targets = report.appsToQuit;
    render();
}

QWidget *TrashInUseSheet::targetRow(const TrashOccupancy::QuitTarget &target, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("inUseRow:") + target.id);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(12);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("inUseIcon"));
    icon->setFixedSize(28, 28);
    showApplicationIcon(icon, target);
    line->addWidget(icon);
    auto *name = new QLabel(target.displayName, row);
    name->setObjectName(QStringLiteral("inUseName"));
    name->setTextFormat(Qt::PlainText);
    // A minimum this small lets a long name give way, so the row fits the fixed width of the sheet
    // and the two buttons keep their place.
    name->setMinimumWidth(1);
    line->addWidget(name, 1);
    line->addSpacing(8);
    const bool busy = m_quitting.contains(target.id);
    auto *quitButton = new QPushButton(QStringLiteral("Quit"), row);
    quitButton->setObjectName(QStringLiteral("quitButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with focus would
    // then take over as the default. Turning it off here and on the other buttons leaves that role
    // to "Check again".
    quitButton->setAutoDefault(false);
    quitButton->setEnabled(!busy);
    // The target is captured by value because `m_targets` can be replaced or shortened while the
    // row exists. A reference into the list could outlive its element.
    connect(quitButton, &QPushButton::clicked, this, [this, target] { quit(target, false); });
    line->addWidget(quitButton);
    auto *force = new QPushButton(QStringLiteral("Force Quit"), row);
    force->setObjectName(QStringLiteral("forceQuitButton"));
    force->setAutoDefault(false);
    force->setEnabled(!busy);
    connect(force, &QPushButton::clicked, this, [this, target] { quit(target, true); });
    line->addWidget(force);
    return row;
}

// Rebuilds the body from the current state, so whoever changes `m_targets`, `m_report` or
// `m_quitting` must call this afterwards for the change to show. Widgets inside the body do not
// last from one call to the next, so no pointer to them should be kept.
void TrashInUseSheet::render()
{
    // The model is built from `m_targets`, not from the report's own list, so the header, the
    // height and Quit All follow as applications go. When two targets become one, Quit All
    // disappears and the height falls from 304 to 252, before scaling.
    const auto model = TrashInUsePresenter::sheet(m_report, m_targets);
    // A Quit pressed from the keyboard stays where it was while the rows
    // are made anew.
    const QBFocusHold focus(this);
    QVBoxLayout *column = FreshBody::replace(m_layout, m_body, this, QStringLiteral("trashInUseBody"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(m_body);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 20, 20, 20);
    headerColumn->setSpacing(6);
    auto *title = new QLabel(TrashInUsePresenter::kTitle, header);
    title->setObjectName(QStringLiteral("trashInUseTitle"));
    title->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
    headerColumn->addWidget(title);
    headerColumn->addWidget(
        wrapping(model.header, QBFont::style(QBTextStyle::callout), header, QStringLiteral("trashInUseHeader")));
    column->addWidget(header);
    column->addWidget(divider(m_body));

    if (model.showsTargets) {
        auto *scroll = new QScrollArea(m_body);
        scroll->setObjectName(QStringLiteral("trashInUseTargets"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The list takes the width of the scroll area, so rows fill it. Targets beyond the capped
        // height are reached by scrolling.
        scroll->setWidgetResizable(true);
        auto *list = new QWidget(scroll);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(20, 8, 20, 8);
        rows->setSpacing(8);
        for (const auto &target : m_targets)
            rows->addWidget(targetRow(target, list));
        // The stretch takes up spare height, keeping a few rows at the top instead of spread
        // apart.
        rows->addStretch(1);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    } else {
        auto *middle = new QWidget(m_body);
        middle->setObjectName(QStringLiteral("trashInUseNoApp"));
        auto *stack = new QVBoxLayout(middle);
        stack->setContentsMargins(20, 20, 20, 20);
        stack->setSpacing(8);
        if (!model.busyItem.isEmpty()) {
            auto *busyRow = new QHBoxLayout;
            busyRow->setSpacing(6);
            busyRow->addWidget(new QBSymbolLabel(QStringLiteral("doc"), QBColor::secondaryText(),
                                                 QBFont::style(QBTextStyle::body).pointSizeF(), middle));
            busyRow->addWidget(wrapping(model.busyItem, QBFont::style(QBTextStyle::body), middle,
                                        QStringLiteral("trashInUseBusyItem")),
                               1);
            stack->addLayout(busyRow);
        }
        stack->addWidget(wrapping(model.noAppText, QBFont::style(QBTextStyle::callout), middle,
                                  QStringLiteral("trashInUseNoAppText")));
        stack->addStretch(1);
        column->addWidget(middle, 1);
    }
    column->addWidget(divider(m_body));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 16, 16, 16);
    if (model.showsQuitAll) {
        auto *quitAllButton = new QPushButton(QStringLiteral("Quit All"), m_body);
        quitAllButton->setObjectName(QStringLiteral("quitAllButton"));
        quitAllButton->setAutoDefault(false);
        connect(quitAllButton, &QPushButton::clicked, this, &TrashInUseSheet::quitAll);
        buttons->addWidget(quitAllButton);
    }
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_body);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TrashInUseSheet::reject);
    buttons->addWidget(cancel);
    auto *again = new QPushButton(QStringLiteral("Check again"), m_body);
    again->setObjectName(QStringLiteral("checkAgainButton"));
    again->setDefault(true);
    connect(again, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty `std::function` would throw. The sheet
        // does not close itself here: it stays up until the callback's owner closes it or gives it
        // a new report.
        if (m_onCheckAgain)
            m_onCheckAgain();
    });
    buttons->addWidget(again);
    column->addLayout(buttons);

    // The sheet's size is laid out for 10-point text and grows with larger text.
    setFixedSize(QBFont::scaled(TrashInUsePresenter::kWidth), QBFont::scaled(model.height));
}

// Cancel, Escape and the window's close button all arrive here. The callback runs first and may
// already have hidden the sheet; the visibility test then keeps it from being rejected a second
// time.
void TrashInUseSheet::reject()
{
    if (m_onCancel)
        m_onCancel(); // the Trash flow closes the sheet with its state
    if (isVisible())
        QDialog::reject();
}

// Asks one application to quit, or forces it, and checks the outcome later. The id is marked
// before the redraw so that the row's buttons are disabled while the request is pending.
void TrashInUseSheet::quit(const TrashOccupancy::QuitTarget &target, bool force)
{
    m_quitting.insert(target.id);
    render();
    RunningApps &apps = RunningApps::shared();
    // The process is looked up at the moment of the request, since the target may be older than
    // the list of running applications. If it is already gone nothing is sent, but the recheck
    // still runs and takes the target off the list.
    if (auto app = TrashInUsePresenter::runningApplication(target, apps.applications()))
        (void)(force ? apps.forceTerminate(*app) : apps.terminate(*app));
    DelayedCalls::shared().schedule(kRecheckSeconds, this, [this, target] {
        // The mark goes first whatever the outcome. An application still running after 0.45
        // seconds, perhaps asking about unsaved work, keeps its row and gets its buttons back, so
        // the user can try again or force it.
        m_quitting.remove(target.id);
        if (!TrashInUsePresenter::runningApplication(target, RunningApps::shared().applications()))
            m_targets.removeIf([&](const TrashOccupancy::QuitTarget &t) { return t.id == target.id; });
        render();
    });
}

void TrashInUseSheet::quitAll()
{
    // The loop runs over a copy, so it does not depend on `m_targets` staying unchanged while
    // `quit` redraws and sends requests. Each target gets an ordinary quit, never a forced one,
    // and its own recheck.
    const auto targets = m_targets;
    for (const auto &target : targets)
        quit(target, false);
}
