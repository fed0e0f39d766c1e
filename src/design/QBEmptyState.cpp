/*
 * Builds an empty pane's placeholder in one go: the constructor stacks a painted circle, a
 * wrapping title and message and, where wanted, a button in a centred column. The widgets are
 * children of the placeholder, so they are deleted with it. The circle paints itself from the
 * symbol name it was given, while the caller's action is reached only through the button's click.
 */
#include "design/QBEmptyState.h"

#include "design/QBButtonStyle.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "design/QBWrappingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The 92-point accent circle with the symbol.
class Medallion : public QWidget
{
public:
    Medallion(const QString &systemImage, QWidget *parent) : QWidget(parent), m_systemImage(systemImage)
    {
        // The painting below works in these same numbers, with 46 as the centre, so a new size has
        // to be changed there too.
        setFixedSize(92, 92);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0, 0, 92, 92);
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        gradient.setColorAt(0, QBColor::withOpacity(QBColor::accent(), 0.16));
        gradient.setColorAt(1, QBColor::withOpacity(QBColor::accent(), 0.05));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(circle);
        // The symbol's box is centred on 46, 46: a side of 40 would put its corner at 26, 26.
        const qreal side = QBPaint::symbolSide(34);
        QBSymbols::paint(&painter, QRectF(46 - side / 2, 46 - side / 2, side, side), m_systemImage, QBColor::accent());
    }

private:
    QString m_systemImage;
};
} // namespace

// Title and action are both needed, so a button never appears without something to run. A title
// that is present but empty still counts.
bool QBEmptyState::showsAction(const std::optional<QString> &actionTitle, const std::function<void()> &action)
{
    return actionTitle.has_value() && bool(action);
}

QBEmptyState::QBEmptyState(const QString &title, const QString &systemImage, const QString &message,
                           const std::optional<QString> &actionTitle, std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_systemImage(systemImage)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    auto *medallion = new Medallion(systemImage, this);
    medallion->setObjectName(QStringLiteral("emptyStateSymbol"));
    column->addWidget(medallion, 0, Qt::AlignHCenter);

    // A column of its own, so that title and message stand 6 apart while the outer column keeps 16
    // between its parts.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *titleLabel = new QBWrappingLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("emptyStateTitle"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setFont(QBFont::style(QBTextStyle::title3, QFont::DemiBold));
    texts->addWidget(titleLabel, 0, Qt::AlignHCenter);
    auto *messageLabel = new QBWrappingLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("emptyStateMessage"));
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setKeepsPathsWhole(true); // "/var/lib/flatpak" starts its line whole
    messageLabel->setMaximumWidth(380);
    messageLabel->setFont(QBFont::style(QBTextStyle::callout));
    texts->addWidget(messageLabel, 0, Qt::AlignHCenter);
    column->addLayout(texts);

    // Passing this check is what makes reading *actionTitle valid; otherwise m_button stays null
    // and actionButton() answers null.
    if (showsAction(actionTitle, action)) {
        m_button = new QPushButton(*actionTitle, this);
        m_button->setObjectName(QStringLiteral("emptyStateAction"));
        m_button->setProperty("symbolName", QStringLiteral("play.fill"));
        m_button->setIcon(QBSymbols::icon(QStringLiteral("play.fill"), Qt::white));
        m_button->setMinimumWidth(168);
        m_button->setMinimumHeight(32);
        m_button->setDefault(true);
        QFont font = m_button->font();
        font.setWeight(QFont::DemiBold);
        m_button->setFont(font);
        QBButtonStyle::prominent(m_button, 7, QStringLiteral("6px 18px"));
        // The lambda holds its own copy of the action, since the constructor's parameter is gone
        // by the time of a click.
        connect(m_button, &QPushButton::clicked, this, [action] { action(); });
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }

    QBPaint::followTextColor(messageLabel, QBColor::secondaryText);
    QBPaint::followAppearance(this);
}
