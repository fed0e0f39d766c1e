/*
 * Builds the summary section once, in its constructor, from a finished ProjectSummaryRow; there is
 * no update path, so new content needs a new widget. From top to bottom the column holds the
 * header, a row with the icon beside the text, and the footer. The text part stacks the title
 * line, the subtitle and the chips. The object names identify the parts from outside.
 */
#include "views/panes/projects/ProjectSummaryView.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "design/QBText.h"
#include "design/QBWrappingLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // QLabel guesses the format by default, so a text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

ProjectSummaryView::ProjectSummaryView(const ProjectSummaryRow &row, const QString &header, const QString &footer,
                                       const std::optional<QString> &iconPath, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("projectFindings.summary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(6);

    auto *headerLabel = plainLabel(header, QStringLiteral("projectFindings.summaryHeader"),
                                   QBFont::style(QBTextStyle::caption, QFont::DemiBold), this);
    QBPaint::followTextColor(headerLabel, &QBColor::secondaryText);
    column->addWidget(headerLabel);

    auto *rowLayout = new QHBoxLayout;
    rowLayout->setSpacing(12);
    rowLayout->setContentsMargins(0, 4, 0, 4);
    auto *icon = new QBFileIcon(iconPath, row.symbol, row.tint, 36, true, this);
    icon->setObjectName(QStringLiteral("projectFindings.summaryIcon"));
    // Aligned to the top, the icon stays beside the first line when a wrapped name makes the text
    // taller.
    rowLayout->addWidget(icon, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    // A long project name wraps (and breaks where a line ends) rather than being cut beside its chips.
    auto *name = QBWrappingLabel::named(row.displayName, QStringLiteral("projectFindings.summaryName"), this);
    name->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
    name->setBreakAnywhere(true);
    // A new QSizePolicy has height-for-width switched off and replaces the label's policy as a
    // whole, so the flag is set here. Layouts use it to give wrapped text the height that its
    // width calls for.
    QSizePolicy namePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    namePolicy.setHeightForWidth(true);
    name->setSizePolicy(namePolicy);
    // The stretch gives the name the spare width, which moves the chip and the size to the far end
    // of the line.
    titleLine->addWidget(name, 1);
    // At most one of the two is shown, the SDK chip before the idle capsule; make fills only one
    // of them as well.
    if (row.sdkChip) {
        auto *chip = new QBChip(row.sdkChip->title, row.sdkChip->symbol, row.sdkChip->color, this);
        chip->setObjectName(QStringLiteral("projectFindings.sdkChip"));
        titleLine->addWidget(chip);
    } else if (row.idleCapsule) {
        auto *chip = new QBChip(*row.idleCapsule, std::nullopt, QBColor::review(), this);
        chip->setObjectName(QStringLiteral("projectFindings.idleCapsule"));
        titleLine->addWidget(chip);
    }
    auto *size = plainLabel(row.sizeText, QStringLiteral("projectFindings.summarySize"),
                            QBFont::style(QBTextStyle::body), this);
    titleLine->addWidget(size);
    text->addLayout(titleLine);

    auto *subtitle = new QBMiddleElidedLabel(row.subtitle, 3, this);
    subtitle->setObjectName(QStringLiteral("projectFindings.summarySubtitle"));
    subtitle->setFont(QBFont::caption());
    QBPaint::followTextColor(subtitle, &QBColor::secondaryText);
    text->addWidget(subtitle);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // The chips all carry the same object name, the workspace chip included, so a lookup by name
    // that wants the whole set has to ask for all matches.
    for (const ProjectSummaryRow::Chip &kind : row.chips) {
        auto *chip = new QBChip(kind.title, kind.symbol, kind.color, this);
        chip->setObjectName(QStringLiteral("projectFindings.kindChip"));
        chips->addWidget(chip);
    }
    // The trailing stretch takes up the spare width and keeps the chips together at the start of
    // the line.
    chips->addStretch(1);
    text->addLayout(chips);
    rowLayout->addLayout(text, 1);
    column->addLayout(rowLayout);

    auto *footerLabel = new QBMiddleElidedLabel(footer, 1, this);
    footerLabel->setObjectName(QStringLiteral("projectFindings.footer"));
    footerLabel->setFont(QBFont::caption2());
    footerLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The tooltip carries the whole path, which the label may elide in the middle. It goes through
    // plainToolTip because Qt renders tooltip text that looks like markup as rich text.
    footerLabel->setToolTip(QBText::plainToolTip(footer));
    QBPaint::followTextColor(footerLabel, &QBColor::secondaryText);
    column->addWidget(footerLabel);
}
