/*
 * Follows a support message from the form's fields to the user's mail program. A request is first
 * checked as plain text, then the model's validation, trimming and attachment list, then the
 * encoding of the mail link, and last the view that joins them. A sent draft ends either as
 * arguments to a small script standing in for xdg-email or as a URL in the recording shell.
 * Sending finishes after the call returns, so those tests run the event loop until the dialog is
 * accepted, an error appears or a URL is recorded. The shell, chooser and tool path are shared by
 * the whole process and have to be put back after each test.
 */
#include "platform/AppInfo.h"
#include "platform/Preferences.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "support/TestEnvironment.h"
#include "views/dialogs/support/MailtoSupportRepository.h"
#include "views/dialogs/support/SupportContactModel.h"
#include "views/dialogs/support/SupportContactView.h"
#include "views/shared/FakePathChooser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
SupportRequest sampleRequest()
{
    SupportRequest request;
    request.category = SupportCategory::bug;
    request.subject = "Scan stops";
    request.message = "It stops at phase 3.\nEvery time.";
    request.replyEmail = "me@example.org";
    // Given out of order on purpose of the check below: the body must list them by key, App, Arch,
    // System.
    request.technicalDetails = {{"System", "Debian GNU/Linux 13"}, {"App", "Sweepstead 1.2 (12)"}, {"Arch", "x86_64"}};
    return request;
}

// Records the URL before answering, so a refused attempt counts as well; the last test relies on
// this when it expects two URLs after one failure and one success.
class RecordingShell : public DesktopShell {
public:
    QList<QUrl> urls;
    bool succeeds = true;
    // The comma operator appends the URL, drops that result and returns succeeds.
    bool openUrl(const QUrl &url) override { return urls << url, succeeds; }
};

} // namespace

TEST(SupportRequestTest, BodyAndSubjectWithAndWithoutAttachments)
{
    SupportRequest request = sampleRequest();
    EXPECT_EQ(request.mailSubject(), "Sweepstead Bug report: Scan stops");
    EXPECT_EQ(request.composeBody(), "Category: Bug report\n"
                                     "\n"
                                     "Subject: Scan stops\n"
                                     "\n"
                                     "It stops at phase 3.\nEvery time.\n"
                                     "\n"
                                     "---\n"
                                     "Reply-to: me@example.org\n"
                                     "\n"
                                     "Technical details:\n"
                                     "  App: Sweepstead 1.2 (12)\n"
                                     "  Arch: x86_64\n"
                                     "  System: Debian GNU/Linux 13");

    // Reuses the request with the optional parts reversed: attachments appear, by file name
    // without their folder, and the "Technical details" heading has to vanish along with its
    // entries.
    request.attachmentURLs = {QUrl::fromLocalFile("/tmp/shot one.png"), QUrl::fromLocalFile("/var/log/app.log")};
    request.technicalDetails.clear();
    request.category = SupportCategory::feature;
    EXPECT_EQ(request.mailSubject(), "Sweepstead Feature idea: Scan stops");
    EXPECT_EQ(request.composeBody(), "Category: Feature idea\n"
                                     "\n"
                                     "Subject: Scan stops\n"
                                     "\n"
                                     "It stops at phase 3.\nEvery time.\n"
                                     "\n"
                                     "---\n"
                                     "Reply-to: me@example.org\n"
                                     "\n"
                                     "Attachments selected: shot one.png, app.log\n"
                                     "(If they are missing from this draft, please attach them before sending.)");
}

TEST(SupportRequestTest, CategoriesAndTechnicalDetails)
{
    QStringList titles;
    for (SupportCategory c : SupportCategories::all()) {
        titles << SupportCategories::title(c);
        EXPECT_EQ(SupportCategories::fromRaw(SupportCategories::rawValue(c)), c);
    }
    EXPECT_EQ(titles, (QStringList{"Question", "Bug report", "Feature idea", "Other"}));
    // An unknown raw value gives no category instead of falling back to a default one.
    EXPECT_FALSE(SupportCategories::fromRaw("Bug").has_value());

    // The first constant is the number shown in brackets and the second the version: "12" and
    // "1.2" give "1.2 (12)". The override is process-wide, so it is lifted as soon as the details
    // have been taken.
    AppInfo::setConstantsForTesting(AppInfo::Constants{"12", "1.2", std::nullopt});
    const auto details = SupportRequest::defaultTechnicalDetails();
    AppInfo::setConstantsForTesting(std::nullopt);
    EXPECT_EQ(details.keys(), (QStringList{"App", "Arch", "System"}));
    EXPECT_EQ(details.value("App"), "Sweepstead 1.2 (12)");
    EXPECT_FALSE(details.value("System").isEmpty());
    EXPECT_FALSE(details.value("Arch").isEmpty());
}

TEST(SupportContactModelTest, CanSendTable)
{
    struct Case {
        const char *subject, *message, *email;
        bool canSend;
    };
    // Blank means empty after trimming, so " \n " fails as a subject, while spaces around a good
    // address do no harm. The address check is loose: "me@example" fails for want of a full stop,
    // yet "first.last@host" passes because the full stop may stand before the @.
    const Case cases[] = {
        {"Help", "Text", "me@example.org", true},
        {" \n ", "Text", "me@example.org", false},
        {"Help", "\t\n", "me@example.org", false},
        {"Help", "Text", "me.example.org", false},
        {"Help", "Text", "me@example", false},
        {"Help", "Text", "first.last@host", true}, // the full stop may come first
        {"Help", "Text", "  me@example.org \n", true},
        {"Help", "Text", "   ", false},
    };
    for (const Case &c : cases) {
        SupportContactModel model;
        model.subject = c.subject;
        model.message = c.message;
        model.replyEmail = c.email;
        EXPECT_EQ(model.canSend(), c.canSend) << c.subject << "|" << c.message << "|" << c.email;
        // Being busy overrides a valid form, so sending is off in every row, including those where
        // canSend() is true.
        model.busy = true;
        EXPECT_FALSE(model.sendEnabled());
        EXPECT_EQ(model.sendTitle(), "Opening Mail…");
    }
    // The shortest text that passes: one full stop and one @, in either order, with nothing around
    // them.
    EXPECT_TRUE(SupportContactModel::isPlausibleEmail(".@"));
    EXPECT_FALSE(SupportContactModel::isPlausibleEmail(""));
}

TEST(SupportContactModelTest, AttachmentsAreListedOnceAndTheRequestIsTrimmed)
{
    SupportContactModel model;
    const QUrl a = QUrl::fromLocalFile("/p/a.png"), b = QUrl::fromLocalFile("/p/b.log");
    // Duplicates are dropped both within one call and against earlier ones: a, b, a leaves a, b,
    // and adding b again changes nothing.
    model.addAttachments({a, b, a});
    model.addAttachments({b});
    EXPECT_EQ(model.attachmentURLs, (QList<QUrl>{a, b}));
    model.removeAttachment(0);
    // Only b is left at index 0, so 7 is out of range and must be ignored.
    model.removeAttachment(7);
    EXPECT_EQ(model.attachmentURLs, QList<QUrl>{b});

    // Whitespace is cut from both ends when the request is built, line breaks included.
    model.subject = "  Subject \n";
    model.message = "\n Body line\n";
    model.replyEmail = " me@example.org ";
    const SupportRequest request = model.request();
    EXPECT_EQ(request.subject, "Subject");
    EXPECT_EQ(request.message, "Body line");
    EXPECT_EQ(request.replyEmail, "me@example.org");
}

class SupportConfiguredTest : public IsolatedTest {};

TEST_F(SupportConfiguredTest, OnlyANonBlankApiValueHidesTheMailNote)
{
    EXPECT_FALSE(SupportContactModel::supportAPIConfigured());
    // A value of nothing but whitespace counts as not configured, so the note must still be shown.
    Preferences::setString("Support.apiURL", " \n\t");
    EXPECT_FALSE(SupportContactModel::supportAPIConfigured());
    {
        SupportContactView view;
        EXPECT_NE(view.findChild<QLabel *>("mailNote"), nullptr);
    }
    // Any other text is enough; it need not look like a URL. The second view is built after this
    // change, the first having been destroyed before it.
    Preferences::setString("Support.apiURL", "x");
    EXPECT_TRUE(SupportContactModel::supportAPIConfigured());
    SupportContactView view;
    EXPECT_EQ(view.findChild<QLabel *>("mailNote"), nullptr);
    Preferences::remove("Support.apiURL");
}

TEST(MailtoSupportRepositoryTest, TheMailLinkDecodesBackToTheSameTexts)
{
    // Both texts contain characters that have a meaning inside a query, such as &, =, + and #, so
    // a missed escape would split or cut them.
    const QString subject = "Sweepstead Question: a+b & c=d?";
    const QString body = "Line 1 & more\n+ plus; 100% #hash\n\nÜmlaut — dash";
    const auto url = MailtoSupportRepository::mailtoURL("help@example.org", subject, body);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), "mailto");
    EXPECT_EQ(url->path(), "help@example.org");
    const QString encoded = QString::fromUtf8(url->toEncoded());
    // A plus sign in a query is read as a space by some programs and as a plus by others, so
    // neither a space nor a real plus may be written as one.
    EXPECT_FALSE(encoded.contains('+')) << encoded.toStdString();
    // The one & separates subject from body. Each text has an & of its own, so leaving those
    // unescaped would give three.
    EXPECT_EQ(encoded.count('&'), 1) << encoded.toStdString();
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
    // A blank address gives no link at all, instead of a draft without a recipient.
    EXPECT_FALSE(MailtoSupportRepository::mailtoURL(" ", subject, body).has_value());
}

class SupportSendTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        DesktopShell::setSharedForTesting(&shell);
        PathChooser::setSharedForTesting(&chooser);
        // With no tool at this path, sending falls back to the mail link. A test that wants
        // xdg-email sets its own path afterwards.
        SystemPaths::setTool(SystemPaths::XdgEmail, env.path("missing/xdg-email"));
    }
    void TearDown() override
    {
        // The shell and chooser are members that die with the fixture, so the shared pointers must
        // let go of them first.
        DesktopShell::setSharedForTesting(nullptr);
        PathChooser::setSharedForTesting(nullptr);
        SystemPaths::reset();
    }
    // A form the user filled in.
    void fill(SupportContactView &view)
    {
        view.findChild<QComboBox *>("supportCategory")->setCurrentIndex(1);
        // The outer spaces are deliberate: the request must lose them, while the field must keep
        // them after a failure.
        view.findChild<QLineEdit *>("supportSubject")->setText(" Scan stops ");
        view.findChild<QPlainTextEdit *>("supportMessage")->setPlainText("It stops.");
        view.findChild<QLineEdit *>("supportReplyEmail")->setText("me@example.org");
    }
    // Runs the event loop in steps of 10 ms so that the sending can progress, for roughly
    // kHangGuardMs at most. The condition is asked once more at the end, so one that comes true
    // during the last step still counts.
    bool waitFor(const std::function<bool()> &done)
    {
        for (int i = 0; i < kHangGuardMs / 10 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    RecordingShell shell;
    FakePathChooser chooser;
};

TEST_F(SupportSendTest, SendIsEnabledOnlyWhenTheFormMaySend)
{
    SupportContactView view;
    QPushButton *send = view.sendButton();
    EXPECT_EQ(send->text(), "Send via Mail");
    EXPECT_FALSE(send->isEnabled());
    view.findChild<QLineEdit *>("supportSubject")->setText("Help");
    view.findChild<QPlainTextEdit *>("supportMessage")->setPlainText("Text");
    // Subject and message are filled, but the reply address is still empty.
    EXPECT_FALSE(send->isEnabled());
    view.findChild<QLineEdit *>("supportReplyEmail")->setText("me@example");
    EXPECT_FALSE(send->isEnabled());
    view.findChild<QLineEdit *>("supportReplyEmail")->setText("me@example.org");
    EXPECT_TRUE(send->isEnabled());
    // The button must also go back to disabled when a valid form is spoiled, here by a message of
    // whitespace alone.
    view.findChild<QPlainTextEdit *>("supportMessage")->setPlainText("  \n");
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(SupportSendTest, AttachmentsComeFromTheChooserOnce)
{
    SupportContactView view;
    chooser.answer = QStringList{"/p/a.png", "/p/b.log"};
    view.addAttachments();
    // b.log was chosen before, so this answer adds just c.pdf and the total becomes three.
    chooser.answer = QStringList{"/p/b.log", "/p/c.pdf"};
    view.addAttachments();
    // An empty optional stands for a cancelled chooser: the request is still recorded, but the
    // attachments stay as they were.
    chooser.answer.reset(); // cancelled
    view.addAttachments();
    ASSERT_EQ(chooser.requests.size(), 3);
    EXPECT_TRUE(chooser.requests.first().files);
    EXPECT_FALSE(chooser.requests.first().folders);
    EXPECT_EQ(chooser.requests.first().prompt, "Add");
    EXPECT_EQ(view.model().attachmentURLs.size(), 3);
    EXPECT_EQ(view.findChildren<QWidget *>("attachmentRow").size(), 3);
    view.removeAttachment(1);
    // A widget removed with deleteLater() remains a child of the view until this event is
    // delivered, and no event loop runs here to do it. Without this line the old rows could still
    // be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChildren<QWidget *>("attachmentRow").size(), 2);
    EXPECT_EQ(view.model().attachmentURLs.last().fileName(), "c.pdf");
}

TEST_F(SupportSendTest, WithoutXdgEmailTheMailLinkOpensWithoutAttachments)
{
    SupportContactView view;
    fill(view);
    chooser.answer = QStringList{"/p/a.png"};
    view.addAttachments();
    bool accepted = false;
    QObject::connect(&view, &QDialog::accepted, [&accepted] { accepted = true; });
    view.sendButton()->click();
    // Checked straight after the click, before any event loop runs, so the busy state has to be
    // set within the click itself.
    EXPECT_EQ(view.sendButton()->text(), "Opening Mail…");
    EXPECT_FALSE(view.sendButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return accepted; }));
    ASSERT_EQ(shell.urls.size(), 1);
    const QUrlQuery query(shell.urls.first());
    EXPECT_EQ(shell.urls.first().path(), AppInfo::supportAddress());
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Sweepstead Bug report: Scan stops");
    // The link cannot carry files, but the composed body names them and asks the user to attach
    // them.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), view.model().request().composeBody());
    QStringList keys;
    for (const auto &item : query.queryItems())
        keys << item.first;
    EXPECT_EQ(keys, (QStringList{"subject", "body"})) << "attachments are not part of the link";
}

TEST_F(SupportSendTest, XdgEmailGetsTheDraftAsAnArgumentList)
{
    // The script writes each argument followed by a NUL, which no argument can contain, so spaces
    // and line breaks survive. It writes to a temporary name and then renames it: once the log
    // exists, it is complete. arg() fills in all three places marked %1.
    const QString log = env.path("xdg-email.args");
    const QString tool = env.writeText(
        "bin/xdg-email", QStringLiteral("#!/bin/bash\nprintf '%s\\0' \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(log).toUtf8());
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    SystemPaths::setTool(SystemPaths::XdgEmail, tool);

    SupportContactView view;
    fill(view);
    // A space would split a name passed through a shell, and a leading dash could be taken for an
    // option; each must arrive as one argument with its full path.
    chooser.answer = QStringList{"/p/shot one.png", "/p/-odd.log"};
    view.addAttachments();
    bool accepted = false;
    QObject::connect(&view, &QDialog::accepted, [&accepted] { accepted = true; });
    view.send();
    // Waits for both, because the dialog's acceptance and the script's log may come in either
    // order.
    ASSERT_TRUE(waitFor([&] { return accepted && QFile::exists(log); }));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList argv = QString::fromUtf8(file.readAll()).split(QChar(0));
    // Every argument ends in a NUL, so splitting "a", NUL, "b", NUL gives "a", "b" and an empty
    // last entry.
    argv.removeLast(); // after the last NUL
    const SupportRequest request = view.model().request();
    EXPECT_EQ(argv, (QStringList{"--subject", "Sweepstead Bug report: Scan stops", "--body", request.composeBody(),
                                 "--attach", "/p/shot one.png", "--attach", "/p/-odd.log",
                                 AppInfo::supportAddress()}));
    // A draft that went to xdg-email must not be opened a second time as a mail link.
    EXPECT_TRUE(shell.urls.isEmpty());
}

TEST_F(SupportSendTest, AFailureShowsTheErrorAndKeepsTheFields)
{
    // The shell refuses the link, the last way left to send, so the view has to report the
    // failure.
    shell.succeeds = false;
    SupportContactView view;
    fill(view);
    view.send();
    ASSERT_TRUE(waitFor([&] { return view.model().errorText.has_value(); }));
    auto *error = view.findChild<QLabel *>("supportError");
    EXPECT_EQ(error->text(), "Could not open Mail. Email " + AppInfo::supportAddress() + " directly.");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(view.findChild<QLineEdit *>("supportSubject")->text(), " Scan stops ");
    EXPECT_EQ(view.findChild<QLineEdit *>("supportReplyEmail")->text(), "me@example.org");
    EXPECT_TRUE(view.sendButton()->isEnabled());
    EXPECT_EQ(view.sendButton()->text(), "Send via Mail");

    // Sending again clears the error first.
    shell.succeeds = true;
    view.send();
    // Checked before the event loop runs again, so the old error must be gone by the time send()
    // returns.
    EXPECT_FALSE(view.model().errorText.has_value());
    // Two, because the refused attempt was recorded as well.
    EXPECT_TRUE(waitFor([&] { return shell.urls.size() == 2; }));
}
