#include "screenshots/LabelFit.h"

#include "design/QBMnemonics.h"
#include "design/QBWrappingLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

namespace LabelFit {
namespace {

QString describe(const QWidget *widget, const QString &text)
{
    QString shown = text.simplified();
    if (shown.size() > 60)
        shown = shown.left(57) + QStringLiteral("...");
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + QStringLiteral(": \"")
         + shown + QStringLiteral("\"");
}

QString size(const QSize &s) { return QString::number(s.width()) + u'x' + QString::number(s.height()); }

// The size the widget's text needs at the width it was given.
QSize needed(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget); label && label->wordWrap()) {
        // A wrapping label needs its lines' height; its width is whatever
        // the longest word asks, which the sides check below answers. A
        // label that QLabel draws needs the height QLabel lays its text out
        // in, whatever a subclass answers layouts: less cuts the last line's
        // descent (an underscore) away.
        auto *wrapping = qobject_cast<const QBWrappingLabel *>(label);
        const int drawn = wrapping && wrapping->drawsItself() ? label->heightForWidth(label->width())
                                                              : label->QLabel::heightForWidth(label->width());
        return QSize(0, drawn);
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // The style's least button width is a look, not a need: a button
        // needs its text, its icon and a little room on either side.
        const QString text = QBMnemonics::plain(button->text());
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int width = button->fontMetrics().horizontalAdvance(text) + icon + 8;
        return QSize(std::min(width, button->minimumSizeHint().width()), 0);
    }
    return widget->minimumSizeHint().expandedTo(QSize(0, 0));
}

// A path that a wrapping label breaks across two lines although it would fit
// a line of its own: its first "/" left at the end of a line ("Move to Trash
// on /" over "home/u/go/pkg/mod"). The label's lines are laid out as it lays
// them out; empty when no path is broken so.
QString brokenPath(const QLabel *label)
{
    const auto *wrapping = qobject_cast<const QBWrappingLabel *>(label);
    const bool drawsItself = wrapping && (wrapping->breaksAnywhere() || wrapping->keepsPathsWhole());
    const QString text = drawsItself ? wrapping->layoutText() : label->text();
    const qreal width = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    if (width <= 0)
        return QString();
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), label->font());
    QTextOption option;
    option.setWrapMode(drawsItself ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    static const QRegularExpression path(QStringLiteral(R"((?:^|(?<=[\s(“"']))~?/[^\s]+)"));
    const QFontMetricsF metrics(label->font());
    for (QRegularExpressionMatchIterator it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool broken = std::any_of(starts.cbegin(), starts.cend(), [&](int start) {
            return start > match.capturedStart() && start < match.capturedEnd();
        });
        const QString shown = match.captured().remove(QChar(0x2060));
        if (broken && metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    return QString();
}

// The widget whose visible part cuts `widget` at a side, if any: a scroll
// area's viewport may cut above and below (that is scrolling), nothing may
// cut left or right.
const QWidget *cutter(const QWidget *widget, const QWidget *root)
{
    const QRect own(widget->mapTo(root, QPoint(0, 0)), widget->size());
    bool scrolled = false;
    for (const QWidget *outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        const QRect area(outer->mapTo(root, QPoint(0, 0)), outer->size());
        const auto *scroll = qobject_cast<const QAbstractScrollArea *>(outer->parentWidget());
        scrolled = scrolled || (scroll && scroll->viewport() == outer);
        if (own.left() < area.left() || own.right() > area.right())
            return outer;
        if (!scrolled && (own.top() < area.top() || own.bottom() > area.bottom()))
            return outer;
        if (outer == root)
            break;
    }
    return nullptr;
}

} // namespace

QStringList cramped(QWidget *root)
{
    QStringList out;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root))
            continue;
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(widget); label && label->pixmap().isNull())
            text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        if (text.trimmed().isEmpty())
            continue;
        // Every line the text starts needs a line of its own: fewer lines'
        // height means lines were drawn run together.
        const auto *asLabel = qobject_cast<const QLabel *>(widget);
        const bool rich = asLabel
                       && (asLabel->textFormat() == Qt::RichText
                           || (asLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)));
        if (const qsizetype lines = text.count(u'\n') + 1; lines > 1 && !rich) {
            const int least = int(lines) * widget->fontMetrics().height();
            if (widget->height() < least) {
                out << describe(widget, text) + QStringLiteral(" runs ") + QString::number(lines)
                           + QStringLiteral(" lines together in ") + size(widget->size());
                continue;
            }
        }
        if (asLabel && asLabel->wordWrap() && !rich)
            if (const QString path = brokenPath(asLabel); !path.isEmpty()) {
                out << describe(widget, text) + QStringLiteral(" breaks the path ") + path
                           + QStringLiteral(", which fits a line of its own");
                continue;
            }
        const QSize needs = needed(widget);
        if (widget->width() < needs.width() || widget->height() < needs.height()) {
            out << describe(widget, text) + u' ' + size(widget->size()) + QStringLiteral(" needs ") + size(needs);
            continue;
        }
        if (const QWidget *outer = cutter(widget, root))
            out << describe(widget, text) + QStringLiteral(" cut by ") + QString::fromLatin1(outer->metaObject()->className())
                       + u' ' + outer->objectName();
    }
    return out;
}

} // namespace LabelFit
