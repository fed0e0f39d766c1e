/*
 * Keeps the window's modal dialogs in step with boolean flags in the window state. A state change
 * runs one pass over the kinds: a raised flag without a dialog builds and opens one, and a lowered
 * flag closes the dialog that is up. Control also runs the other way, since a finished dialog
 * lowers its own flag through the controller. A static table ties a kind to its flag, object name
 * and note. A builder has to be registered before its flag goes up, or a plain message box stands
 * in.
 */
#include "views/window/ConfirmationPresenter.h"

#include "design/QBDialogKeys.h"
#include "design/QBText.h"
#include "views/dialogs/FolderAccessHelp.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowController.h"

#include <QDialog>
#include <QMessageBox>

const QList<ConfirmationPresenter::Kind> &ConfirmationPresenter::allKinds()
{
    // The sync pass walks this list, so a new kind must be added here as well as to the enum, or
    // its flag would never open a dialog.
    static const QList<Kind> kinds{Kind::trash,         Kind::trashInUse,   Kind::brew,
                                   Kind::toolUninstall, Kind::reclaimShell, Kind::fullDiskAccessHelp,
                                   Kind::emulatorRemoval, Kind::emulatorRemovalError};
    return kinds;
}

ConfirmationPresenter::ConfirmationPresenter(WindowController *controller, QWidget *window, QObject *parent)
    : QObject(parent), m_controller(controller), m_window(window)
{
    // Nothing is opened at construction: a flag that is already raised waits for the next
    // stateChanged.
    connect(controller, &WindowController::stateChanged, this, &ConfirmationPresenter::sync);
}

void ConfirmationPresenter::setBuilder(Kind kind, DialogBuilder builder) { m_builders[int(kind)] = std::move(builder); }

// A kind with no entry yields a null QPointer, so the answer is nullptr both before a dialog opens
// and after it has finished.
QDialog *ConfirmationPresenter::openDialog(Kind kind) const { return m_open.value(int(kind)).data(); }

namespace {

// Each dialog's flag, its object name and the note its request wrote.
struct KindInfo {
    bool WindowState::*flag;
    const char *objectName;
    QString WindowState::*note;
};

const KindInfo &info(ConfirmationPresenter::Kind kind)
{
    // The rows are found by the enum's integer value, so they must stay in the order of Kind: brew
    // is 2 and has to be the third row. Nothing checks this when a kind is inserted.
    static const KindInfo table[] = {
        {&WindowState::confirmTrash, "confirmTrashDialog", &WindowState::trashNote},
        {&WindowState::confirmTrashInUse, "trashInUseSheet", nullptr},
        {&WindowState::confirmBrew, "confirmBrewDialog", &WindowState::brewConfirmNote},
        {&WindowState::confirmToolUninstall, "confirmToolUninstallDialog", &WindowState::toolUninstallNote},
        {&WindowState::confirmReclaimShell, "confirmReclaimShellDialog", &WindowState::reclaimShellNote},
        {&WindowState::showFDAHelp, "fullDiskAccessHelpSheet", nullptr},
        {&WindowState::confirmEmulatorRemoval, "confirmEmulatorRemovalDialog", nullptr},
        {&WindowState::showEmulatorRemovalError, "emulatorRemovalErrorAlert", nullptr},
    };
    return table[int(kind)];
}

QString noteFor(ConfirmationPresenter::Kind kind, const WindowState &state)
{
    // Kinds without a note hold a null member pointer, which must not be applied to the state;
    // they give an empty string instead.
    const auto note = info(kind).note;
    return note ? state.*note : QString();
}

} // namespace

bool ConfirmationPresenter::isRaised(Kind kind, const WindowState &state) { return state.*info(kind).flag; }

void ConfirmationPresenter::lower(Kind kind, WindowState &state) { state.*info(kind).flag = false; }

QString ConfirmationPresenter::title(Kind kind, const WindowState &state)
{
    switch (kind) {
    case Kind::trash:
        return QStringLiteral("Move to Trash?");
    case Kind::trashInUse:
        return QStringLiteral("Still in use");
    case Kind::brew:
        // The same confirmation runs flatpak's own uninstall.
        if (state.pendingBrewUninstaller && state.pendingBrewUninstaller->isFlatpak())
            return QStringLiteral("Remove with official command?");
        return QStringLiteral("Run Homebrew command?");
    case Kind::toolUninstall:
        return state.pendingToolUninstallRuntimePath ? QStringLiteral("Remove with official command?")
                                                     : QStringLiteral("Remove version manager?");
    case Kind::reclaimShell:
        // Orphan autostart entries and user units are not removed by a
        // command of their own: they go to the Trash.
        if (Confirmations::reclaimShellMovesToTrash(state))
            return QStringLiteral("Move to Trash?");
        return QStringLiteral("Remove with official command?");
    case Kind::fullDiskAccessHelp:
        return FolderAccessHelp::kTitle;
    case Kind::emulatorRemoval:
    case Kind::emulatorRemovalError:
        break; // titled by the finding detail's pending removal
    }
    return QString();
}

QString ConfirmationPresenter::objectName(Kind kind) { return QString::fromLatin1(info(kind).objectName); }

QDialog *ConfirmationPresenter::build(Kind kind) const
{
    const WindowState &state = m_controller->state();
    // An unregistered kind gives an empty std::function, which tests false. A builder may also
    // decline by returning null, and both cases fall through to the message box below.
    if (const DialogBuilder builder = m_builders.value(int(kind)))
        if (QDialog *dialog = builder(kind, state, m_window))
            return dialog;
    // Until a kind has its own dialog: its title and note, and a way out.
    auto *box = new QMessageBox(m_window);
    box->setIcon(kind == Kind::fullDiskAccessHelp ? QMessageBox::Information : QMessageBox::Warning);
    box->setText(title(kind, state));
    box->setInformativeText(noteFor(kind, state));
    QBText::plainMessageBox(box);
    box->setStandardButtons(kind == Kind::fullDiskAccessHelp ? QMessageBox::Close : QMessageBox::Cancel);
    return box;
}

void ConfirmationPresenter::sync()
{
    const WindowState &state = m_controller->state();
    for (Kind kind : allKinds()) {
        QDialog *shown = openDialog(kind);
        if (!isRaised(kind, state)) {
            // Lowered from elsewhere: the dialog goes with its flag, as a
            // close the user made would not (no Cancel is run).
            if (shown)
                shown->done(QDialog::Rejected);
            continue;
        }
        if (shown)
            continue;
        QDialog *dialog = build(kind);
        dialog->setObjectName(objectName(kind));
        // The emulator kinds have an empty title here, so the caption their builder set is kept.
        if (const QString caption = title(kind, state); !caption.isEmpty())
            dialog->setWindowTitle(caption);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QBDialogKeys::enterFollowsFocus(dialog);
        // Recorded before open() so that a further sync finds the dialog and does not build a
        // second one. The QPointer matters because WA_DeleteOnClose lets Qt delete the dialog.
        m_open[int(kind)] = dialog;
        // The entry is removed before the flag is lowered. In the other order, a sync set off by
        // the update would find a lowered flag with its dialog still listed, and would call done()
        // on it again.
        connect(dialog, &QDialog::finished, this, [this, kind] {
            m_open.remove(int(kind));
            m_controller->update([kind](WindowState &s) { lower(kind, s); });
        });
        dialog->open();
    }
}
