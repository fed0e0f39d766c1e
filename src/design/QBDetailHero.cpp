/*
 * Lays out the header of a detail view: an icon on the left, and beside it a title with an
 * optional link, an optional subtitle and optional badges. The constructor builds the children
 * once from the content, leaving out absent parts so that they take no space. Afterwards the
 * stored content is used for painting the tinted card behind them, and a click on the link goes
 * through the stored opener.
 */
#include "design/QBDetailHero.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBHeroIcon.h"
#include "design/QBLinkButton.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "design/QBSizeBadge.h"
#include "design/QBWrappingLabel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The opener starts as the desktop's URL handler. The link's handler looks it up at each click, so
// replacing m_opener later also affects a link that already exists.
QBDetailHero::QBDetailHero(const Content &content, QWidget *parent, QBIconCache *cache)
    : QWidget(parent), m_content(content), m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);

    auto *icon = new QBHeroIcon(content.iconPath, content.systemImage, content.color, this, cache);
    icon->setObjectName(QStringLiteral("heroIcon"));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = new QBWrappingLabel(content.title, this);
    title->setObjectName(QStringLiteral("heroTitle"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    title->setFont(QBFont::heroTitle());
    titleRow->addWidget(title, 0, Qt::AlignTop);
    if (content.websiteURL) {
        auto *link = new QBLinkButton(linkLabel(*content.websiteURL, content.websiteLabel), *content.websiteURL, this);
        link->setObjectName(QStringLiteral("heroLink"));
        // On the title's first baseline.
        const int offset = QFontMetrics(QBFont::heroTitle()).ascent() - QFontMetrics(QBFont::caption()).ascent()
                           - (link->sizeHint().height() - QFontMetrics(QBFont::caption()).height()) / 2;
        link->setContentsMargins(0, 0, 0, 0);
        auto *linkBox = new QVBoxLayout;
        // The offset becomes a top margin, which cannot pull the link upwards, so a negative one
        // counts as 0.
        linkBox->setContentsMargins(0, qMax(0, offset), 0, 0);
        linkBox->addWidget(link);
        linkBox->addStretch();
        titleRow->addLayout(linkBox);
        connect(link, &QBLinkButton::linkActivated, this, [this](const QUrl &url) {
            if (m_opener)
                m_opener(url);
        });
    }
    // Takes the spare width, so the link stays next to the title instead of drifting to the right
    // edge.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);

    QBMiddleElidedLabel *subtitle = nullptr;
    if (showsSubtitle(content)) {
        subtitle = new QBMiddleElidedLabel(*content.subtitle, 2, this);
        subtitle->setObjectName(QStringLiteral("heroSubtitle"));
        subtitle->setFont(QBFont::caption());
        texts->addWidget(subtitle);
    }

    // The row exists only when it has a badge; an empty one would still add the spacing between
    // rows.
    if (content.sizeText || content.chip) {
        auto *badges = new QHBoxLayout;
        badges->setSpacing(8);
        if (content.sizeText) {
            auto *badge = new QBSizeBadge(*content.sizeText, true, this);
            badge->setObjectName(QStringLiteral("heroSize"));
            badges->addWidget(badge, 0, Qt::AlignVCenter);
        }
        if (content.chip) {
            auto *chip = new QBChip(*content.chip, content.chipImage, chipColor(content), this);
            chip->setObjectName(QStringLiteral("heroChip"));
            badges->addWidget(chip, 0, Qt::AlignVCenter);
        }
        badges->addStretch(1);
        texts->addLayout(badges);
    }
    // Takes the spare height, so the texts stay at the top when the icon is taller.
    texts->addStretch(1);

    if (subtitle)
        QBPaint::followTextColor(subtitle, QBColor::secondaryText);
    QBPaint::followAppearance(this);
}

// Falls back in steps: a label that is not empty, then the host, then the whole URL. A local file
// URL has no host and so is shown in full.
QString QBDetailHero::linkLabel(const QUrl &url, const std::optional<QString> &label)
{
    if (label && !label->isEmpty())
        return *label;
    if (!url.host().isEmpty())
        return url.host();
    return url.toString();
}

QColor QBDetailHero::chipColor(const Content &content) { return content.chipColor.value_or(content.color); }

// An empty subtitle counts as none. The constructor relies on this check before it dereferences
// the optional.
bool QBDetailHero::showsSubtitle(const Content &content) { return content.subtitle && !content.subtitle->isEmpty(); }

void QBDetailHero::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // Runs diagonally from a faint tint of the content's colour to a nearly opaque control
    // background. withOpacity() multiplies, so a translucent content colour gives an even fainter
    // tint and border.
    gradient.setColorAt(0, QBColor::withOpacity(m_content.color, 0.09));
    gradient.setColorAt(1, QBColor::withOpacity(QBColor::controlBackground(), 0.92));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(QBPaint::roundedRect(box, 16));
    QBPaint::strokeInside(&painter, box, 16, QBColor::withOpacity(m_content.color, 0.16));
}
