// Enter in every dialog the application raises, as GNOME and KDE give it:
// it presses the button that has the keyboard focus; with no button focused
// it presses the dialog's default (a confirmation's Cancel), or nothing.
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/dialogs/NoTerminalAlert.h"
#include "views/dialogs/TrashInUseSheet.h"
#include "views/dialogs/support/SupportContactView.h"
#include "views/shared/FakePathChooser.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/shell/ShellTestSupport.h"
#include "views/shell/TermsAcceptanceView.h"
#include "views/shell/WhatsNewView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Swaps the shared shell and path chooser for the fixture's own objects and points the xdg-email
// tool at a path in the test environment's "missing" folder, so a Send pressed by Enter ends in
// the recording shell.
class DialogKeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        DesktopShell::setSharedForTesting(&shell);
        PathChooser::setSharedForTesting(&chooser);
        SystemPaths::setTool(SystemPaths::XdgEmail, env.path("missing/xdg-email"));
    }
    void TearDown() override
    {
        // googletest destroys the fixture, and with it both members, after TearDown, so a shared
        // pointer left set here would dangle into the next test.
        DesktopShell::setSharedForTesting(nullptr);
        PathChooser::setSharedForTesting(nullptr);
        SystemPaths::reset();
        ShellTest::TearDown();
    }

    RecordingShell shell;
    FakePathChooser chooser;
};

// The buttons of `window` that report a click, by object name, in order.
class Clicks {
public:
    // Watches the buttons that exist now, at any depth; one created later goes unrecorded. The
    // lambda holds this object's address, so the object must outlive any click. Names are appended
    // per click, so a button pressed twice appears twice.
    explicit Clicks(QWidget *window)
    {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [this, button] { m_names.append(button->objectName()); });
    }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};

struct Dialog {
    const char *name;
    // A factory instead of a widget, because a press can close or change a dialog: each key press
    // gets a fresh one, owned by the caller.
    std::function<QWidget *()> make;
    // What Enter presses with no button focused ("" for nothing), and a
    // button other than that one which, focused, Enter must press instead.
    QString withoutFocusedButton;
    QString focused;
};

TrashOccupancy::Report heldByAnEditor()
{
    TrashOccupancy::Report report;
    report.appsToQuit = {TrashOccupancy::QuitTarget::make(QStringLiteral("Editor"), 999'999, std::nullopt)};
    report.samplePaths = {QStringLiteral("/h/notes.txt")};
    return report;
}

} // namespace

TEST_F(DialogKeysTest, EnterPressesTheFocusedButtonElseTheSafeDefaultInEveryDialog)
{
    const QList<Dialog> dialogs = {
        {"Move to Trash?",
         [] {
             return new ConfirmationAlert(QStringLiteral("trash"), QStringLiteral("Move to Trash?"),
                                          QStringLiteral("Move notes.txt to Trash."), QStringLiteral("Move to Trash"));
         },
         "confirmCancel", "confirmDestructive"},
        {"Still in use", [] { return new TrashInUseSheet(heldByAnEditor(), [] {}, [] {}); }, "checkAgainButton",
         "cancelButton"},
        {"Folder access help", [] { return new FDAHelpView; }, "fdaHelp.close", ""},
        {"No terminal found",
         [] { return new NoTerminalAlert(QStringLiteral("brew cleanup"), QStringLiteral("brew cleanup")); },
         "noTerminalAlert.ok", "noTerminalAlert.copy"},
        {"What's New", [] { return new WhatsNewView; }, "whatsNewContinue", "whatsNewClose"},
        {"Contact Support",
         [] {
             // Send stays disabled until the form is valid, and a disabled button reports no
             // click, so each field needs an acceptable value before Enter can press it.
             auto *view = new SupportContactView;
             view->findChild<QComboBox *>(QStringLiteral("supportCategory"))->setCurrentIndex(1);
             view->findChild<QLineEdit *>(QStringLiteral("supportSubject"))->setText(QStringLiteral("Scan stops"));
             view->findChild<QPlainTextEdit *>(QStringLiteral("supportMessage"))->setPlainText(QStringLiteral("It stops."));
             view->findChild<QLineEdit *>(QStringLiteral("supportReplyEmail"))->setText(QStringLiteral("me@example.org"));
             return view;
         },
         "supportSend", "supportCancel"},
        {"Terms, ticked",
         [] {
             // Differs from the last row only in the tick: with it Enter presses termsAccept,
             // without it nothing.
             auto *view = new TermsAcceptanceView(TermsAcceptanceStore::shared());
             view->findChild<QCheckBox *>(QStringLiteral("termsAcknowledgement"))->setChecked(true);
             return view;
         },
         "termsAccept", "termsQuit"},
        {"Terms, not ticked", [] { return new TermsAcceptanceView(TermsAcceptanceStore::shared()); }, "",
         "termsLink"},
    };
    for (const Dialog &dialog : dialogs) {
        // All rows run through the same checks, so a failure needs the dialog's name to be traced
        // to its row.
        SCOPED_TRACE(dialog.name);
        {
            // No button focused: the window itself has the keyboard.
            std::unique_ptr<QWidget> window(dialog.make());
            window->show();
            // Comes after show(), since showing a dialog can move the focus to one of its
            // children.
            window->setFocus(Qt::OtherFocusReason);
            // Declared after the window, so it is destroyed first.
            Clicks clicks(window.get());
            QTest::keyClick(window.get(), Qt::Key_Return);
            // The whole list is compared, so a second click or another button fails too. An empty
            // name must become an empty list: a list holding "" has one entry and would never
            // match a dialog where nothing was pressed.
            EXPECT_EQ(clicks.names(), dialog.withoutFocusedButton.isEmpty() ? QStringList()
                                                                              : QStringList{dialog.withoutFocusedButton});
        }
        // The folder access help names no second button, so only its default is tried.
        if (dialog.focused.isEmpty())
            continue;
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter; a dialog handling
        // just one would pass half of this loop.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            std::unique_ptr<QWidget> window(dialog.make());
            window->show();
            auto *button = window->findChild<QAbstractButton *>(dialog.focused);
            // Ends the whole test, later dialogs included, instead of using a null button when the
            // name does not match.
            ASSERT_TRUE(button);
            button->setFocus(Qt::TabFocusReason);
            Clicks clicks(window.get());
            // A key event the button ignores travels on to its parents, where the dialog could
            // press its default instead; the recorded name tells the two apart.
            QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(clicks.names(), QStringList{dialog.focused});
        }
    }
}
