/*
 * Shows the selected journal entry and carries out its action. render asks the presenter for a
 * Detail, stores it in m_shown and builds a new body from it; journal changes, relevant window
 * changes and status messages all end there. putBack and openPhotos take the entry's id from
 * m_shown, act on the journal and report through showMessage. As a journal change can run render
 * in the middle of an action, the actions copy what they need from m_shown before they start.
 */
#include "views/panes/recentlyReclaimed/RecentlyReclaimedDetail.h"

#include "design/QBDialogKeys.h"
#include "design/QBFocusHold.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "design/QBWrappingLabel.h"
#include "platform/DelayedCalls.h"
#include "platform/EntryValues.h"
#include "platform/PlatformTerms.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanService.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedTone.h"
#include "views/shared/FreshBody.h"
#include "views/window/WindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RecentlyReclaimedPresenter;

namespace {

// Names and paths of reclaimed items are long words: they break where the
// column ends rather than run past it.
QBWrappingLabel *text(const QString &value, const QFont &font, QColor (*color)(), QWidget *parent,
                      const QString &name, bool copyable = false)
{
    auto *label = QBWrappingLabel::named(value, name, parent, copyable);
    label->setFont(font);
    label->setBreakAnywhere(true);
    QBPaint::followTextColor(label, color);
    return label;
}

// The names of both labels are derived from the block's: "reclaimDetailTrash" gives
// "reclaimDetailTrashHeading" and "reclaimDetailTrashPath". Only the path is made copyable.
QWidget *pathBlock(const QString &heading, const QString &path, QWidget *parent, const QString &name)
{
    auto *block = new QWidget(parent);
    block->setObjectName(name);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(text(heading, QBFont::style(QBTextStyle::caption, QFont::DemiBold), QBColor::secondaryText, block,
                           name + QStringLiteral("Heading")));
    QFont mono = QBFont::caption();
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    // The hint lets Qt pick another fixed-width font where the named family is not installed.
    mono.setStyleHint(QFont::Monospace);
    column->addWidget(text(path, mono, QBColor::primaryText, block, name + QStringLiteral("Path"), true));
    return block;
}

QPushButton *accentButton(const QString &title, QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setDefault(true);
    // The change is made on a copy of the button's own palette, so the roles not set here keep
    // their values.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QBColor::accent());
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    return button;
}

} // namespace

RecentlyReclaimedDetail::RecentlyReclaimedDetail(ReclaimJournalStore *journal, WindowController *window,
                                                 QWidget *parent)
    : QWidget(parent), m_journal(journal), m_window(window)
{
    setObjectName(QStringLiteral("recentlyReclaimedDetail"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(m_journal, &ReclaimJournalStore::changed, this, &RecentlyReclaimedDetail::render);
    // The window's state changes for many reasons that do not concern this detail. Comparing with
    // m_shown first avoids a rebuild that would throw away the widgets, and with them a text
    // selection, for nothing.
    connect(m_window, &WindowController::stateChanged, this, [this] {
        if (detail(m_journal->entries(), m_window->state().reclaimJournalSelection) != m_shown)
            render();
    });
    render();
}

void RecentlyReclaimedDetail::render()
{
    const Detail model = detail(m_journal->entries(), m_window->state().reclaimJournalSelection);
    // A status message belongs to the entry it was shown for: it survives a rebuild of the same
    // entry and goes when another is selected. The ids have to be compared before m_shown is
    // overwritten.
    if (model.id != m_shown.id)
        m_statusMessage.reset();
    m_shown = model;
    // Put Back takes its own button away: the focus stays in this detail.
    const QBFocusHold focus(this);
    // This comes before any widget is made, because the widgets below are created as children of
    // the new m_body and go away with it on the next render.
    QVBoxLayout *column = FreshBody::replace(m_layout, m_body, this, QStringLiteral("recentlyReclaimedDetailBody"));
    column->setContentsMargins(24, 24, 24, 24);

    // Without an entry the body holds only the restore limits; the return skips the entry's fields
    // and actions.
    if (!model.hasEntry) {
        column->setSpacing(12);
        column->addWidget(text(kLimitsTitle, QBFont::style(QBTextStyle::title2, QFont::DemiBold), QBColor::primaryText,
                               m_body, QStringLiteral("restoreLimitsTitle")));
        column->addWidget(text(restoreLimitsText(), QBFont::style(QBTextStyle::body), QBColor::secondaryText, m_body,
                               QStringLiteral("restoreLimitsText")));
        column->addStretch(1);
        return;
    }

    column->setSpacing(14);
    column->addWidget(text(model.title, QBFont::style(QBTextStyle::title2, QFont::DemiBold), QBColor::primaryText,
                           m_body, QStringLiteral("reclaimDetailTitle"), true));

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    // The tone gives a colour function. It is called here because the symbol takes a plain colour,
    // while the status text below gets the function itself.
    const QColor statusColor = recentlyReclaimedColor(model.status.tone)();
    auto *symbol = new QBSymbolLabel(model.status.symbol, statusColor, QBFont::style(QBTextStyle::body).pointSizeF(), m_body);
    symbol->setObjectName(QStringLiteral("reclaimDetailStatusSymbol"));
    statusRow->addWidget(symbol);
    QLabel *statusText = text(model.status.text, QBFont::style(QBTextStyle::body),
                              recentlyReclaimedColor(model.status.tone), m_body, QStringLiteral("reclaimDetailStatus"));
    statusRow->addWidget(statusText);
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    // Parts without content get no widget at all, so the column's spacing leaves no gap for them.
    // The date is added in every case.
    if (!model.sizeText.isEmpty())
        column->addWidget(text(model.sizeText, QBFont::sizeBadge(), QBColor::secondaryText, m_body,
                               QStringLiteral("reclaimDetailSize")));
    column->addWidget(
        text(model.dateText, QBFont::caption(), QBColor::secondaryText, m_body, QStringLiteral("reclaimDetailDate")));
    if (model.originalPath)
        column->addWidget(pathBlock(QStringLiteral("Original"), *model.originalPath, m_body,
                                    QStringLiteral("reclaimDetailOriginal")));
    if (model.trashPath)
        column->addWidget(
            pathBlock(QStringLiteral("Trash"), *model.trashPath, m_body, QStringLiteral("reclaimDetailTrash")));
    if (!model.note.isEmpty())
        column->addWidget(text(model.note, QBFont::style(QBTextStyle::callout), QBColor::secondaryText, m_body,
                               QStringLiteral("reclaimDetailNote")));
    if (!model.leftText.isEmpty()) {
        QBWrappingLabel *left = text(model.leftText, QBFont::style(QBTextStyle::callout), QBColor::primaryText, m_body,
                                     QStringLiteral("reclaimDetailLeft"));
        left->setKeepsPathsWhole(true); // the Trash folder it names starts its line whole
        column->addWidget(left);
    }
    if (!model.movedWithText.isEmpty())
        column->addWidget(text(model.movedWithText, QBFont::style(QBTextStyle::callout), QBColor::secondaryText, m_body,
                               QStringLiteral("reclaimDetailMovedWith")));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    // This stretch and the one after the switch centre the actions in the row.
    actions->addStretch(1);
    switch (model.action) {
    case Action::putBack: {
        QPushButton *put = accentButton(QStringLiteral("Put Back"), m_body, QStringLiteral("putBackButton"));
        connect(put, &QPushButton::clicked, this, &RecentlyReclaimedDetail::putBack);
        actions->addWidget(put);
        auto *reveal = new QPushButton(QStringLiteral("Show in ") + PlatformTerms::trash, m_body);
        reveal->setObjectName(QStringLiteral("revealInTrashButton"));
        // The path is copied for the lambda, as model is local to render and gone by the time of a
        // click.
        const QString trashPath = model.trashPath.value_or(QString());
        connect(reveal, &QPushButton::clicked, this, [trashPath] { DesktopShell::shared().reveal(trashPath); });
        actions->addWidget(reveal);
        break;
    }
    case Action::openPhotos: {
        QPushButton *open = accentButton(QStringLiteral("Open Photos"), m_body, QStringLiteral("openPhotosButton"));
        connect(open, &QPushButton::clicked, this, &RecentlyReclaimedDetail::openPhotos);
        actions->addWidget(open);
        break;
    }
    case Action::none:
        break;
    // The remaining actions have nothing to click, so the presenter's text takes the place of a
    // button, in the colour of its tone.
    default:
        actions->addWidget(text(model.actionText, QBFont::style(QBTextStyle::body), recentlyReclaimedColor(model.actionTone),
                                m_body, QStringLiteral("reclaimDetailVerdict")));
        break;
    }
    actions->addStretch(1);
    column->addLayout(actions);
    // The message is part of the rebuilt body, which is why showing or clearing one goes through
    // render.
    if (m_statusMessage)
        column->addWidget(text(*m_statusMessage, QBFont::caption(), QBColor::secondaryText, m_body,
                               QStringLiteral("reclaimDetailMessage")));
    column->addStretch(1);
}

// Sets the message, rebuilds the body to show it and schedules its removal after kMessageSeconds.
// The delayed call compares texts first: if "A" has been replaced by "B" in the meantime, the call
// for "A" leaves "B" alone. If another entry has been selected, render has already dropped the
// message and nothing happens.
void RecentlyReclaimedDetail::showMessage(const QString &message)
{
    m_statusMessage = message;
    render();
    DelayedCalls::shared().schedule(kMessageSeconds, this, [this, message] {
        if (m_statusMessage == message) {
            m_statusMessage.reset();
            render();
        }
    });
}

// Restores the shown entry together with those moved along with it. The group is gone through in
// order and stops at the first error: if the second of three fails, the first stays restored, the
// third is not tried, and the message counts one. An id that is no longer in the journal does
// nothing.
void RecentlyReclaimedDetail::putBack()
{
    // A copy, because a journal change during the restores runs render, which replaces m_shown.
    const QString id = m_shown.id;
    for (const ReclaimJournalEntry &entry : m_journal->entries()) {
        if (entry.id != id)
            continue;
        // What one action moved as one comes back as one: the chosen entry
        // first, then the others of its group.
        const QList<ReclaimJournalEntry> together = QList<ReclaimJournalEntry>{entry} + m_journal->movedWith(entry);
        // Counts the successes, so that the message after the loop is right for a group restored
        // in part.
        qsizetype restoredCount = 0;
        for (const ReclaimJournalEntry &item : together) {
            try {
                // The original path is taken from the returned entry, but the Trash path from
                // item, which still holds the entry as it was before the restore.
                const ReclaimJournalEntry restored = m_journal->restore(item);
                ++restoredCount;
                if (m_window) {
                    // Out of the Trash folder, and listed again as the scan
                    // had it, measured afresh where it is back.
                    if (restored.originalPath)
                        m_window->scan().restoreReclaimed(*restored.originalPath, item.trashPath);
                }
            } catch (const ReclaimError &error) {
                // The alert is a child of the window, not of the body, so a rebuild by render does
                // not take it away.
                m_alert = new QMessageBox(QMessageBox::Warning, kRestoreErrorTitle, error.description(),
                                          QMessageBox::Ok, window());
                m_alert->setObjectName(QStringLiteral("restoreErrorAlert"));
                QBDialogKeys::enterFollowsFocus(m_alert);
                m_alert->setTextFormat(Qt::PlainText);
                // The alert deletes itself when closed, and the QPointer m_alert then becomes
                // null, so restoreErrorAlert() reports it only while it exists.
                m_alert->setAttribute(Qt::WA_DeleteOnClose);
                // open returns at once, so the lines below run while the alert is still up,
                // including the message for items already restored.
                m_alert->open();
                // The item is revealed only if its Trash path still exists; after a failure caused
                // by a missing item there is nothing to point at.
                if (item.trashPath && existsNoFollow(*item.trashPath))
                    DesktopShell::shared().reveal(*item.trashPath);
                // Leaves the loop over the group, not the function: the count is still reported
                // below.
                break;
            }
        }
        // Also reached after an error. With nothing restored there is no message and the volume
        // figures are not asked for again.
        if (restoredCount > 0) {
            showMessage(restoredMessage(restoredCount));
            // The Trash figure of the disk panel shrinks by what came back.
            if (m_window && !m_window->scan().isScanning())
                m_window->refreshVolumeStats();
        }
        // The entry has been handled. Returning here also means the outer loop does not step on
        // through a journal that the restores may have changed.
        return;
    }
}

// Opens Photos, tells the user what to do there, and marks the entry as Restored in the journal.
// The app itself puts nothing back here, unlike in putBack.
void RecentlyReclaimedDetail::openPhotos()
{
    const QString id = m_shown.id;
    DesktopShell::shared().open(SystemPaths::location(SystemPaths::SystemApplications) + "/Photos.app");
    showMessage(kOpenPhotosMessage);
    // The status is set by the id copied at the start. If the change leads to another render, the
    // message stays, because the shown entry is still the same one.
    m_journal->setStatus(id, ReclaimJournalEntry::Status::Restored);
}
