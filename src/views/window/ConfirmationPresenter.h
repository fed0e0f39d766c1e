#pragma once
#include "views/window/WindowState.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;
class WindowController;

// Opens the window's alerts and sheets from their flags in the window state:
// each one window-modal with `open()`, never a nested event loop, so tests
// answer them by closing the dialog. Closing a dialog, by any button, writes
// false back into its flag. A flag raised while its dialog is up leaves that
// one dialog up.
class ConfirmationPresenter : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        trash,
        trashInUse,
        brew,
        toolUninstall,
        reclaimShell,
        fullDiskAccessHelp,
        emulatorRemoval,
        emulatorRemovalError
    };
    static const QList<Kind> &allKinds();

    // Builds the dialog of one kind for the current state; the caller opens it.
    using DialogBuilder = std::function<QDialog *(Kind, const WindowState &, QWidget *parent)>;

    ConfirmationPresenter(WindowController *controller, QWidget *window, QObject *parent = nullptr);

    // The confirmations give each kind its own message and buttons.
    void setBuilder(Kind kind, DialogBuilder builder);

    // The dialog of that kind while it is open.
    QDialog *openDialog(Kind kind) const;

    static bool isRaised(Kind kind, const WindowState &state);
    static void lower(Kind kind, WindowState &state);
    // The alert's title ("Move to Trash?", …); empty where the builder
    // titles its own dialog.
    static QString title(Kind kind, const WindowState &state);
    static QString objectName(Kind kind);

private:
    void sync();
    QDialog *build(Kind kind) const;

    WindowController *m_controller;
    QPointer<QWidget> m_window;
    QHash<int, DialogBuilder> m_builders;
    QHash<int, QPointer<QDialog>> m_open;
};
