#include "views/shared/ScanWarningBanner.h"

#include "scan/ScanService.h"
#include "views/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

ScanWarningBanner::ScanWarningBanner(ScanService *scan, QWidget *parent)
    : QWidget(parent), m_scan(scan), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("scanWarningBanner"));
    setProperty("symbolName", QStringLiteral("exclamationmark.triangle.fill"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    m_icon->setPixmap(ViewStyle::symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                              ViewStyle::Tone::danger, 16));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, ViewStyle::color(ViewStyle::Tone::danger));
    m_text->setPalette(palette);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    connect(scan, &ScanService::errorMessageChanged, this, &ScanWarningBanner::refresh);
    refresh();
}

QString ScanWarningBanner::message() const { return m_text->text(); }

void ScanWarningBanner::refresh()
{
    const std::optional<QString> &error = m_scan->errorMessage();
    m_text->setText(error.value_or(QString()));
    setVisible(error.has_value());
}
