#include "design/QBMiddleElidedLabel.h"

#include "design/QBText.h"

#include <QEvent>
#include <QTextLayout>

QBMiddleElidedLabel::QBMiddleElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent), m_fullText(text), m_maxLines(qMax(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setToolTip(QBText::plainToolTip(text));
    refresh();
}

void QBMiddleElidedLabel::setFullText(const QString &text)
{
    // Laid out anew only when it changed: a scan's path line is set many
    // times a second.
    if (text == m_fullText)
        return;
    m_fullText = text;
    setToolTip(QBText::plainToolTip(text));
    refresh();
}

int QBMiddleElidedLabel::lineCount(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString QBMiddleElidedLabel::elidedText(const QString &text, const QFont &font, int width, int maxLines)
{
    if (width <= 0 || lineCount(text, font, width) <= maxLines)
        return text;
    const QString ellipsis(QChar(0x2026));
    const auto candidate = [&](int kept) {
        const int head = (kept + 1) / 2;
        return text.left(head) + ellipsis + text.right(kept - head);
    };
    int low = 0, high = int(text.size()) - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (lineCount(candidate(mid), font, width) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    return candidate(low);
}

QSize QBMiddleElidedLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().averageCharWidth() * 4, fontMetrics().lineSpacing());
}

int QBMiddleElidedLabel::heightForWidth(int width) const
{
    const int lines = qMin(m_maxLines, lineCount(m_fullText, font(), qMax(1, width - 2 * margin())));
    // QLabel draws the text and lays it out a pixel or two taller than the
    // lines' spacing: less height would cut the last line's descent (the
    // underscores of __pycache__) away.
    return qMax(qMax(1, lines) * fontMetrics().lineSpacing() + 2 * margin(), QLabel::heightForWidth(width));
}

void QBMiddleElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void QBMiddleElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refresh();
}

void QBMiddleElidedLabel::refresh()
{
    const QString shown = elidedText(m_fullText, font(), contentsRect().width() > 0 ? contentsRect().width() : 0, m_maxLines);
    if (shown != text())
        setText(shown);
    // Layouts that size by hints alone still leave room for every line shown.
    const int needed = heightForWidth(width());
    if (width() > 0 && minimumHeight() != needed)
        setMinimumHeight(needed);
}
