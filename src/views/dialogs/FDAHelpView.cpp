#include "views/dialogs/FDAHelpView.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "reclaim/DesktopShell.h"
#include "views/shared/SettingsPanes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

FDAHelpView::FDAHelpView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdaHelpView"));
    setWindowTitle(QStringLiteral("Full Disk Access"));
    setFixedWidth(sheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Full Disk Access"), this);
    title->setObjectName(QStringLiteral("fdaHelp.title"));
    title->setFont(QBFont::style(QBTextStyle::title2, QFont::Bold));
    column->addWidget(title);

    auto *explanation = new QLabel(this);
    explanation->setObjectName(QStringLiteral("fdaHelp.explanation"));
    explanation->setTextFormat(Qt::MarkdownText);
    explanation->setWordWrap(true);
    explanation->setText(QStringLiteral("Sweepstead needs permission to measure caches under Library and hidden "
                                        "folders (`.gradle`, `.ollama`, etc.)."));
    column->addWidget(explanation);

    auto *where = new QLabel(
        QStringLiteral("System Settings → Privacy & Security → Full Disk Access → enable Sweepstead."), this);
    where->setObjectName(QStringLiteral("fdaHelp.path"));
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    QPalette secondary = where->palette();
    secondary.setColor(QPalette::WindowText, QBColor::secondaryText());
    where->setPalette(secondary);
    column->addWidget(where);

    auto *buttons = new QHBoxLayout;
    m_privacy = new QPushButton(QStringLiteral("Open Privacy Settings"), this);
    m_privacy->setObjectName(QStringLiteral("fdaHelp.openPrivacySettings"));
    m_privacy->setAutoDefault(false);
    // Where the system has no such settings pane the button would do nothing.
    m_privacy->setVisible(SettingsPanes::fullDiskAccessAvailable);
    connect(m_privacy, &QPushButton::clicked, this, [] { openPrivacySettings(); });
    buttons->addWidget(m_privacy);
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
    const QUrl url(QString::fromLatin1(privacySettingsAddress), QUrl::StrictMode);
    if (url.isValid())
        DesktopShell::shared().openUrl(url);
}
