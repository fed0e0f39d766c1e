#include "views/panes/findings/FindingsDelegate.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "views/panes/findings/FindingsModel.h"
#include "views/shared/FindingRowPainter.h"

#include <QApplication>
#include <QPainter>

using Kind = FindingsPresenter::Row::Kind;

namespace {
QFont sectionFont() { return QBFont::style(QBTextStyle::caption, QFont::DemiBold); }
} // namespace

void FindingsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = Kind(index.data(FindingsModel::KindRole).toInt());
    if (kind == Kind::section) {
        painter->save();
        painter->setFont(sectionFont());
        painter->setPen(QBColor::secondaryText());
        const QRect text = option.rect.adjusted(12, 0, -12, -4);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(sectionFont()).elidedText(index.data(Qt::DisplayRole).toString(),
                                                                 Qt::ElideRight, text.width()));
        painter->restore();
        return;
    }
    if (kind != Kind::finding)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::Highlight));
        painter->drawRoundedRect(QRectF(option.rect.adjusted(4, 1, -4, -1)), 6, 6);
        painter->restore();
    } else if (option.state & QStyle::State_MouseOver) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBColor::quaternaryFill());
        painter->drawRoundedRect(QRectF(option.rect.adjusted(4, 1, -4, -1)), 6, 6);
        painter->restore();
    }
    FindingRowPainter::paint(painter, option.rect.adjusted(4, 0, -4, 0),
                             index.data(FindingsModel::PlanRole).value<FindingRowPresenter::RowPlan>(), selected);
}

QSize FindingsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    switch (Kind(index.data(FindingsModel::KindRole).toInt())) {
    case Kind::section:
        return QSize(width, QFontMetrics(sectionFont()).height() + 14);
    case Kind::finding:
        return QSize(width, FindingRowPainter::rowHeight());
    case Kind::placeholder:
        return QSize(width, placeholderHeight);
    case Kind::startScan:
        return QSize(width, startScanHeight);
    }
    return QSize(width, 0);
}
