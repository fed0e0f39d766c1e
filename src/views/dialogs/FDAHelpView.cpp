/*
 * Builds a help sheet about folder access from texts that FolderAccessHelp composes out of the
 * folder lists, the home path and the scan's denials. All of this is read once in the constructor,
 * so a sheet already open does not follow later changes. Sections are added from top to bottom,
 * those with nothing to list are skipped, and the buttons below open the privacy settings or close
 * the sheet.
 */
#include "views/dialogs/FDAHelpView.h"

#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBWrappingLabel.h"
#include "model/FolderAccess.h"
#include "platform/PathUtils.h"
#include "platform/XdgUserDirs.h"
#include "reclaim/DesktopShell.h"
#include "views/dialogs/FolderAccessHelp.h"
#include "views/shared/SettingsPanes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

FDAHelpView::FDAHelpView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdaHelpView"));
    QBDialogKeys::enterFollowsFocus(this);
    const FolderAccessHelp::Texts texts = FolderAccessHelp::texts(
        FolderAccess::helpFolders(), homeFolderPath(), FolderAccess::scanDenialsBeyondList(),
        XdgUserDirs::leftOutFolders(), FolderAccess::scanDenialOwnFolders());
    setWindowTitle(texts.title);
    setFixedWidth(QBFont::scaled(sheetWidth));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *title = new QLabel(texts.title, this);
    title->setObjectName(QStringLiteral("fdaHelp.title"));
    title->setFont(QBFont::style(QBTextStyle::title2, QFont::Bold));
    column->addWidget(title);

    // Adds each label to the end of the column, so the order of the calls below is the order on
    // the sheet.
    auto paragraph = [this, column](const QString &text, const char *name, bool secondaryText) {
        // Keeps every line in view: the sheet grows with its paragraphs.
        QLabel *label = QBWrappingLabel::named(text, QString::fromLatin1(name), this, true);
        // Passes the colour function itself rather than its present result, so the colour can be
        // asked for again.
        if (secondaryText)
            QBPaint::followTextColor(label, &QBColor::secondaryText);
        column->addWidget(label);
        return label;
    };
    paragraph(texts.explanation, "fdaHelp.explanation", false);
    if (!texts.deniedHeader.isEmpty())
        paragraph(texts.deniedHeader, "fdaHelp.deniedHeader", false);
    // The folders share one label, a line for each: "/a" and "/b" become "/a", a line break, "/b".
    // The steps for granting access appear only when at least one folder is listed, whereas the
    // header above depends on its own text.
    if (!texts.deniedFolders.isEmpty()) {
        paragraph(texts.deniedFolders.join(QLatin1Char('\n')), "fdaHelp.denied", false);
        paragraph(texts.howToGrant, "fdaHelp.path", true);
    }
    // Header, list and note stand or fall together, so an empty list leaves no stray heading.
    if (!texts.othersFolders.isEmpty()) {
        paragraph(texts.othersHeader, "fdaHelp.othersHeader", false);
        paragraph(texts.othersFolders.join(QLatin1Char('\n')), "fdaHelp.others", false);
        paragraph(texts.othersNote, "fdaHelp.othersNote", true);
    }
    if (!texts.leftOutFolders.isEmpty()) {
        paragraph(texts.leftOutHeader, "fdaHelp.leftOutHeader", false);
        paragraph(texts.leftOutFolders.join(QLatin1Char('\n')), "fdaHelp.leftOut", false);
    }

    auto *buttons = new QHBoxLayout;
    m_privacy = new QPushButton(QStringLiteral("Open Privacy Settings"), this);
    m_privacy->setObjectName(QStringLiteral("fdaHelp.openPrivacySettings"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and this one would take
    // the default role from Close when focused.
    m_privacy->setAutoDefault(false);
    // Where the system has no such settings pane the button would do nothing.
    m_privacy->setVisible(SettingsPanes::fullDiskAccessAvailable);
    // The lambda captures nothing, since openPrivacySettings() is static and needs no sheet.
    connect(m_privacy, &QPushButton::clicked, this, [] { openPrivacySettings(); });
    buttons->addWidget(m_privacy);
    // Keeps Close at the right edge even when the settings button is hidden and takes no space.
    buttons->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("fdaHelp.close"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &FDAHelpView::close);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
}

void FDAHelpView::openPrivacySettings()
{
    // Strict parsing makes a malformed address an invalid URL instead of repairing it, and the
    // check below then opens nothing.
    const QUrl url(QString::fromLatin1(privacySettingsAddress), QUrl::StrictMode);
    if (url.isValid())
        DesktopShell::shared().openUrl(url);
}
