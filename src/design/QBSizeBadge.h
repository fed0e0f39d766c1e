#pragma once
// An already formatted size on a faint capsule; never truncated.
#include <QWidget>

class QBSizeBadge : public QWidget
{
    Q_OBJECT
public:
    explicit QBSizeBadge(const QString &text, bool emphasized = false, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isEmphasized() const { return m_emphasized; }
    void setText(const QString &text);
    void setEmphasized(bool emphasized);

    QFont textFont() const { return textFont(m_emphasized); }
    QColor textColor() const { return textColor(m_emphasized); }
    static QFont textFont(bool emphasized);
    static QColor textColor(bool emphasized);

    // For delegates: the size of a badge and painting one at `topLeft`.
    static QSize badgeSize(const QString &text, bool emphasized);
    static void paintBadge(QPainter *painter, const QPointF &topLeft, const QString &text, bool emphasized);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_emphasized;
};
