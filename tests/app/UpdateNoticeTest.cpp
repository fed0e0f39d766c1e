/*
 * Plays the result of an update check to the notice and records each address that gets opened
 * instead of letting the desktop open it. The tests emit the shared controller's signal, look up
 * the message box under the window and click in it. Links opened through Qt land in one recorder
 * and pages opened by the notice's button in the other, so a test can tell the two apart. Both
 * hooks are process-wide and have to be removed after each test.
 */
#include "app/UpdateNotice.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/ShellTestSupport.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {
// Stands in for the desktop for every address a label or the notice could
// open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl &url) { urls << url; }
};

// Reports success for each address, so the caller carries on as if the page had opened.
class RecordingShell : public DesktopShell {
public:
    QList<QUrl> urls;
    bool openUrl(const QUrl &url) override { return urls << url, true; }
};

class UpdateNoticeTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        DesktopShell::setSharedForTesting(&shell);
        // Qt calls the handler by slot name, which is why the recorder needs the meta-object and a
        // public slot.
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &labelLinks, "openUrl");
        UpdateNotice::install(&window);
    }
    void TearDown() override
    {
        // Qt would otherwise keep handlers that refer to a recorder destroyed with this fixture.
        for (const char *scheme : {"http", "https", "file", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        DesktopShell::setSharedForTesting(nullptr);
        ShellTest::TearDown();
    }
    QMessageBox *notify(const AppUpdateController::Result &result)
    {
        // The box is looked up right after the signal, so the notice has to be created while the
        // signal is being emitted. The result is null when no notice exists.
        emit AppUpdateController::shared().checkFinished(result);
        auto *box = window.findChild<QMessageBox *>(QStringLiteral("updateNotice"));
        if (box && !QTest::qWaitForWindowExposed(box))
            ADD_FAILURE() << "the notice was never shown";
        return box;
    }
    static AppUpdateController::Result newer(const QString &message, const QUrl &page)
    {
        AppUpdateController::Result result;
        result.kind = AppUpdateController::Result::Kind::newer;
        result.message = message;
        result.page = page;
        return result;
    }

    QWidget window;
    RecordingShell shell;
    OpenedUrls labelLinks;
};
} // namespace

TEST_F(UpdateNoticeTest, FeedMarkupIsShownAsLiteralTextAndItsLinksOpenNothing)
{
    // A feed whose version is a link over the whole first line of the notice.
    const QString markup = QStringLiteral("<a href=\"file:///etc/passwd\">%1</a><b>bold</b>").arg(QString(60, u'W'));
    QMessageBox *box = notify(newer(markup, QUrl(QStringLiteral("https://sweepstead.example/download"))));
    ASSERT_NE(box, nullptr);
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (!label->text().isEmpty()) { // not the icon
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->text(), markup);
    // Sixty wide letters reach well past x = 20, so this click at half the height of the first
    // line would hit the link if the label rendered the markup.
    QTest::mouseClick(informative, Qt::LeftButton, {}, QPoint(20, informative->fontMetrics().height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(labelLinks.urls.isEmpty());
    EXPECT_TRUE(shell.urls.isEmpty());

    // The notice's own button opens the release's https page, and only that.
    QAbstractButton *open = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QStringLiteral("Open Download Page"))
            open = button;
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(shell.urls, QList<QUrl>{QUrl(QStringLiteral("https://sweepstead.example/download"))});
    EXPECT_TRUE(labelLinks.urls.isEmpty());
}

TEST_F(UpdateNoticeTest, APageThatIsNotHttpsIsNeverOffered)
{
    for (const char *page : {"http://sweepstead.example/download", "file:///etc/passwd", "ftp://example.org/x", ""}) {
        QMessageBox *box = notify(newer(QStringLiteral("Sweepstead 9 (900) is available."), QUrl(QString::fromLatin1(page))));
        ASSERT_NE(box, nullptr) << page;
        // Clicking whatever buttons there are covers an offer under another title too.
        for (QAbstractButton *button : box->buttons())
            button->click();
        // The next round finds its notice by object name, so the old box must be gone by then.
        delete box;
        EXPECT_TRUE(shell.urls.isEmpty()) << page;
        EXPECT_TRUE(labelLinks.urls.isEmpty()) << page;
    }
}

#include "UpdateNoticeTest.moc"
