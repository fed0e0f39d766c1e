#include "design/QBWrappingLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

namespace {

// Lays `text` out in lines of `width`, breaking words only where they do not
// fit; draws it at `origin` when a painter is given. Answers the height.
qreal layOut(const QString &text, const QFont &font, qreal width, QPainter *painter = nullptr,
             QPointF origin = QPointF(), Qt::Alignment alignment = Qt::AlignLeft)
{
    // A text layout knows no paragraphs: the text's own line ends become
    // line separators, or its lines would run together.
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(1, width));
        if (height > 0)
            height += qMax<qreal>(0, leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, origin);
    return height;
}

// Glues each path's characters together with word joiners (U+2060, no
// width, no break on either side): the line breaker then treats the path
// as one word, moved to the next line whole when it fits there, broken
// anywhere only when it is longer than a line.
QString joiningPaths(const QString &text)
{
    static const QRegularExpression path(QStringLiteral(R"((?:^|(?<=[\s(“"']))~?/[^\s]+)"));
    QString out;
    out.reserve(text.size() * 2);
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const QStringView found = match.capturedView();
        for (qsizetype i = 0; i < found.size(); ++i) {
            if (i > 0 && !found.at(i).isLowSurrogate())
                out += QChar(0x2060);
            out += found.at(i);
        }
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

QBWrappingLabel::QBWrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QBWrappingLabel *QBWrappingLabel::named(const QString &text, const QString &name, QWidget *parent, bool selectable)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setObjectName(name);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void QBWrappingLabel::setBreakAnywhere(bool on)
{
    if (m_breakAnywhere == on)
        return;
    m_breakAnywhere = on;
    drawItself();
}

void QBWrappingLabel::setKeepsPathsWhole(bool on)
{
    if (m_keepsPathsWhole == on)
        return;
    m_keepsPathsWhole = on;
    drawItself();
}

QString QBWrappingLabel::layoutText() const { return m_keepsPathsWhole ? joiningPaths(text()) : text(); }

void QBWrappingLabel::drawItself()
{
    if (drawsItself() && (textInteractionFlags() & Qt::TextSelectableByMouse)) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        // One Copy item, however often the mode is switched.
        if (!findChild<QAction *>(QStringLiteral("copyText"), Qt::FindDirectChildrenOnly)) {
            auto *copy = new QAction(QStringLiteral("&Copy"), this);
            copy->setObjectName(QStringLiteral("copyText"));
            connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text()); });
            addAction(copy);
            setContextMenuPolicy(Qt::ActionsContextMenu);
        }
    }
    updateGeometry();
    update();
}

int QBWrappingLabel::heightForWidth(int width) const
{
    if (!drawsItself())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right() - 2 * margin();
    if (m_measured.width != inner || m_measured.text != text() || m_measured.font != font())
        m_measured = {text(), font(), inner, qCeil(layOut(layoutText(), font(), inner))};
    return m_measured.height + m.top() + m.bottom() + 2 * margin();
}

void QBWrappingLabel::paintEvent(QPaintEvent *event)
{
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    layOut(layoutText(), font(), area.width(), &painter, area.topLeft(),
           QStyle::visualAlignment(layoutDirection(), alignment()));
}

QSize QBWrappingLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Fractional advances (bold faces) round down here but not where the
    // label lays its line out: without the spare pixels a title that fits
    // would break before its last word.
    qreal longest = 0;
    for (const QString &line : text().split(u'\n'))
        longest = qMax(longest, QFontMetricsF(font()).horizontalAdvance(line));
    const int width = qCeil(longest) + 2 * margin() + m.left() + m.right() + 4;
    return QSize(width, heightForWidth(width));
}

QSize QBWrappingLabel::minimumSizeHint() const
{
    const int width = qMin(sizeHint().width(), fontMetrics().averageCharWidth() * 8);
    return QSize(width, fontMetrics().lineSpacing());
}

void QBWrappingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Layouts that size by hints alone still leave room for every line.
    const int needed = heightForWidth(width());
    if (needed > 0 && minimumHeight() != needed)
        setMinimumHeight(needed);
}
