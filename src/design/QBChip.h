#pragma once
// A small capsule label: an optional symbol and a one-line title, tinted.
#include <QColor>
#include <QWidget>
#include <optional>

class QBChip : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    QBChip(const QString &title, const std::optional<QString> &systemImage, const QColor &color,
           QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString symbolName() const { return m_systemImage.value_or(QString()); }
    QColor color() const { return m_color; }
    void setContent(const QString &title, const std::optional<QString> &systemImage, const QColor &color);

    // For delegates: the size of a chip and painting one at `topLeft`.
    static QSize chipSize(const QString &title, const std::optional<QString> &systemImage);
    static void paintChip(QPainter *painter, const QPointF &topLeft, const QString &title,
                          const std::optional<QString> &systemImage, const QColor &color);

    QSize sizeHint() const override;
    // Squeezed below its text, a chip ends its title with an ellipsis.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    std::optional<QString> m_systemImage;
    QColor m_color;
};
