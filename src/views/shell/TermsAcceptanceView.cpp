/*
 * Builds the page that asks for agreement to the terms and turns a tick plus a press into a call
 * to the store. The constructor lays out a header, a scrolling body and a button row; the tick box
 * sits at the end of the scrolling part and its state drives the Accept button through a signal.
 * Mouse and keyboard both end in acceptIfAcknowledged(), which looks at the box again before it
 * calls accept() on the store. Quitting and opening the full text leave the page as signals, so
 * the owner has to connect them.
 */
#include "views/shell/TermsAcceptanceView.h"

#include "design/QBAppearance.h"
#include "design/QBColor.h"
#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBWrappingLabel.h"
#include "platform/AppInfo.h"
#include "views/shell/ProminentButton.h"
#include "views/shell/TermsAcceptanceStore.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Both texts must be UTF-8: the constructor decodes them with QString::fromUtf8(), and their
// dashes and curly apostrophes would come out garbled in another encoding.
struct Point {
    const char *title;
    const char *text;
};
const Point kPoints[] = {
    {"You decide what to remove",
     "Safe / Review / Do not touch labels are guidance only \u2014 not a guarantee. Review every selection before you "
     "reclaim or Trash."},
    {"No responsibility for damage or disruption",
     "We bear no responsibility \u2014 including legal responsibility \u2014 for system damage, data loss, broken "
     "projects, or any disruption of your computer\u2019s operation from using this software."},
    // This platform has no photo library whose Recently Deleted album could
    // take items back: only the Trash restores.
    {"Restore has limits",
     "Trash items are restorable until you empty Trash. Official uninstall commands run in a terminal are "
     "permanent \u2014 they cannot be restored."},
    {"Acceptance is recorded",
     "When you accept, we store your install id, terms version, app version, and the time on our servers as proof "
     "that you agreed before using the app."},
};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    // A plain QFrame line is drawn in the foreground colour, hence the style's color. HexArgb
    // keeps the alpha part; the default name() would write the colour without its 0.3 opacity and
    // draw a much stronger line.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(QBColor::withOpacity(QBColor::secondaryText(), 0.3).name(
        QColor::HexArgb)));
    return line;
}

QBWrappingLabel *secondary(const QString &text, QWidget *parent)
{
    auto *label = new QBWrappingLabel(text, parent);
    // The colour goes over as a function, not as a value, so that it can be asked for again when
    // the scheme changes.
    QBPaint::followTextColor(label, QBColor::secondaryText);
    return label;
}
} // namespace

// Keeps only a reference to the store, which must outlive the page. m_box and m_accept get their
// values in the body, so nothing may read them before that point.
TermsAcceptanceView::TermsAcceptanceView(TermsAcceptanceStore &store, QWidget *parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("termsAcceptanceView"));
    // Enter on Quit or on the terms link presses that, not Accept.
    QBDialogKeys::enterFollowsFocus(this);
    setMinimumSize(560, 520);
    // A plain child widget paints no background of its own; the fill keeps what lies behind the
    // page from showing through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // The page itself can take the focus by click or Tab, which lets keyPressEvent() see Return
    // and Escape when no button has it.
    setFocusPolicy(Qt::StrongFocus);
    const QString version = TermsAcceptanceStore::currentVersion;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    header->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Terms of Service"), this);
    title->setObjectName(QStringLiteral("termsTitle"));
    title->setFont(QBFont::style(QBTextStyle::title2, QFont::DemiBold));
    header->addWidget(title);
    auto *subtitle = secondary(QStringLiteral("Version ") + version + QStringLiteral(" \u00b7 Required to use Sweepstead"), this);
    subtitle->setObjectName(QStringLiteral("termsVersionLine"));
    subtitle->setFont(QBFont::style(QBTextStyle::subheadline));
    header->addWidget(subtitle);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("termsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("termsBody"));
    // Lines stay short enough to read in a wide window (as many characters
    // with larger text).
    body->setMaximumWidth(QBFont::scaled(760));
    auto *points = new QVBoxLayout(body);
    points->setContentsMargins(24, 24, 24, 24);
    points->setSpacing(16);
    points->addWidget(
        secondary(QStringLiteral("Please read these points carefully. You must accept before using Sweepstead."), body));
    for (const Point &point : kPoints) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *pointTitle = new QLabel(QString::fromUtf8(point.title), body);
        pointTitle->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
        block->addWidget(pointTitle);
        block->addWidget(secondary(QString::fromUtf8(point.text), body));
        points->addLayout(block);
    }
    auto *link = new QPushButton(QStringLiteral("Read the full Terms of Service\u2026"), body);
    link->setObjectName(QStringLiteral("termsLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(QBFont::style(QBTextStyle::body, QFont::Medium));
    // The deep accent reads poorly on a dark background: there the link
    // takes the plain accent.
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                            .arg((QBAppearance::instance().isDark() ? QBColor::accent() : QBColor::accentDeep()).name()));
    connect(link, &QPushButton::clicked, this,
            [this] { emit linkRequested(AppInfo::siteLink(QStringLiteral("terms"))); });
    auto *linkBox = new QVBoxLayout;
    linkBox->setSpacing(4);
    linkBox->addWidget(link, 0, Qt::AlignLeft);
    m_box = new QCheckBox(QStringLiteral("I have read and agree to the Terms of Service (version ") + version
                              + QStringLiteral("), including the no-liability terms."),
                          body);
    m_box->setObjectName(QStringLiteral("termsAcknowledgement"));
    m_box->setFont(QBFont::style(QBTextStyle::callout));
    linkBox->addWidget(m_box);
    points->addLayout(linkBox);
    points->addStretch(1);
    // Set only after the body has its layout: QScrollArea does not show a widget whose layout is
    // added later.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    auto *quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setObjectName(QStringLiteral("termsQuit"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &TermsAcceptanceView::quitRequested);
    buttons->addWidget(quit);
    buttons->addStretch(1);
    m_accept = new QPushButton(QStringLiteral("Accept and Continue"), this);
    m_accept->setObjectName(QStringLiteral("termsAccept"));
    m_accept->setAutoDefault(false);
    // Has to match the unticked box by hand, because toggled is emitted on a change and not for
    // the starting state.
    m_accept->setEnabled(false);
    styleProminentButton(m_accept);
    connect(m_accept, &QPushButton::clicked, this, &TermsAcceptanceView::acceptIfAcknowledged);
    connect(m_box, &QCheckBox::toggled, m_accept, &QPushButton::setEnabled);
    buttons->addWidget(m_accept);
    column->addLayout(buttons);
}

bool TermsAcceptanceView::acknowledged() const { return m_box->isChecked(); }

// Asks the box rather than rely on the button's enabled state, so a call by another route stores
// nothing while the box is unticked.
void TermsAcceptanceView::acceptIfAcknowledged()
{
    if (m_box->isChecked())
        m_store.accept();
}

void TermsAcceptanceView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit quitRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No button has the focus (a focused one took the key): Accept is
        // the page's default, pressed only once the box is ticked.
        if (m_accept->isEnabled())
            m_accept->click();
        // Used up even with the box unticked, so Return does nothing then and does not travel on
        // to the parent.
        return;
    default:
        // The base class ignores keys it has no use for, which passes them on to the parent
        // widget.
        QWidget::keyPressEvent(event);
    }
}
