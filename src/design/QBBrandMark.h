#pragma once
// A tool's mark on a light tile, whatever the appearance.
#include <QImage>
#include <QWidget>

class QBBrandMark : public QWidget
{
    Q_OBJECT
public:
    QBBrandMark(const QImage &image, qreal size, QWidget *parent = nullptr);

    static void paintMark(QPainter *painter, const QRectF &rect, const QImage &image);
    static QColor tileColor();

    QSize sizeHint() const override { return QSize(qRound(m_size), qRound(m_size)); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    qreal m_size;
};
