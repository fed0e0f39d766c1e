/*
 * Mirrors the scan service's current error into a row of a symbol and selectable, wrapping text.
 * The constructor builds the row, subscribes to error changes, then reads the service once itself,
 * so a banner made after a scan has failed shows the error without waiting for the next change.
 */
#include "views/shared/ScanWarningBanner.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "design/QBWrappingLabel.h"
#include "scan/ScanService.h"

#include <QHBoxLayout>

ScanWarningBanner::ScanWarningBanner(ScanService *scan, QWidget *parent)
    : QWidget(parent), m_scan(scan), m_text(new QBWrappingLabel(QString(), this))
{
    setObjectName(QStringLiteral("scanWarningBanner"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    const QFont font = QBFont::caption();
    auto *symbol = new QBSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QBColor::danger(),
                                     font.pointSizeF(), this);
    m_text->setFont(font);
    QBPaint::followTextColor(m_text, QBColor::danger);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    connect(scan, &ScanService::errorMessageChanged, this, &ScanWarningBanner::refresh);
    refresh();
}

QString ScanWarningBanner::message() const { return m_text->text(); }

void ScanWarningBanner::refresh()
{
    const std::optional<QString> &error = m_scan->errorMessage();
    m_text->setText(error.value_or(QString()));
    // Visibility follows whether an error is set, not its text: an error holding an empty string
    // still shows the symbol.
    setVisible(error.has_value());
}
