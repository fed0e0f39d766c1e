/*
 * Lays out a small sheet from the running version and the texts the store picks, and records the
 * build once the user leaves it. The texts are read once, in the constructor, before anything is
 * recorded; building the sheet after markSeen() would yield only the current build's notes. The
 * close button, Continue and Escape all run markSeenAndDismiss().
 */
#include "views/shell/WhatsNewView.h"

#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "design/QBSymbols.h"
#include "design/QBWrappingLabel.h"
#include "platform/AppInfo.h"
#include "views/shell/ProminentButton.h"
#include "views/shell/WhatsNewStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

WhatsNewView::WhatsNewView(QWidget *parent) : QDialog(parent)
{
    QBDialogKeys::enterFollowsFocus(this);
    setObjectName(QStringLiteral("whatsNewView"));
    setWindowTitle(QStringLiteral("What\u2019s New"));
    setFixedSize(440, 320);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("What\u2019s New"), this);
    title->setObjectName(QStringLiteral("whatsNewTitle"));
    title->setFont(QBFont::style(QBTextStyle::title2, QFont::DemiBold));
    titles->addWidget(title);
    // Reads like "1.4 (42)": version, then build in brackets.
    auto *version = new QLabel(AppInfo::version() + QStringLiteral(" (") + AppInfo::build() + QStringLiteral(")"), this);
    version->setObjectName(QStringLiteral("whatsNewVersion"));
    QBPaint::followTextColor(version, QBColor::secondaryText);
    titles->addWidget(version);
    header->addLayout(titles);
    header->addStretch(1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("whatsNewClose"));
    close->setProperty("symbolName", QStringLiteral("xmark.circle.fill"));
    close->setAutoRaise(true);
    close->setIcon(QBSymbols::icon(QStringLiteral("xmark.circle.fill"), QBColor::secondaryText()));
    close->setIconSize(QSize(22, 22));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &WhatsNewView::markSeenAndDismiss);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *bullets = new QVBoxLayout;
    bullets->setSpacing(10);
    int row = 0;
    // The list may be empty; the sheet then shows just its title, version and buttons.
    for (const QString &text : WhatsNewStore::bulletsToShow()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *mark = new QBSymbolLabel(QStringLiteral("checkmark.circle.fill"), QBColor::accent(), 14, this);
        mark->setContentsMargins(0, 1, 0, 0);
        // Top alignment keeps the mark beside the first line when the text wraps.
        line->addWidget(mark, 0, Qt::AlignTop);
        auto *label = new QBWrappingLabel(text, this);
        label->setObjectName(QStringLiteral("whatsNewBullet%1").arg(row++));
        // Shown as typed: characters such as < and & in a note are not read as markup.
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 1);
        bullets->addLayout(line);
    }
    column->addLayout(bullets);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *proceed = new QPushButton(QStringLiteral("Continue"), this);
    proceed->setObjectName(QStringLiteral("whatsNewContinue"));
    // Return presses Continue when no other button has taken the key.
    proceed->setDefault(true);
    styleProminentButton(proceed);
    connect(proceed, &QPushButton::clicked, this, &WhatsNewView::markSeenAndDismiss);
    buttons->addWidget(proceed);
    column->addLayout(buttons);
}

// Records before closing, so code that runs when the dialog finishes already finds this build
// marked as seen. It ends with done() and not reject(), because reject() is overridden to call
// this method and the two would call each other without end.
void WhatsNewView::markSeenAndDismiss()
{
    WhatsNewStore::markSeen();
    done(QDialog::Accepted);
}
