#pragma once
// The icon block of a detail header: a brand mark, or a 56-point gradient
// tile with the image of a reference or a symbol.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

class QBIconCache;

class QBHeroIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    enum class Shown { brandMark, image, symbol };

    QBHeroIcon(const std::optional<QString> &iconPath, const QString &systemImage, const QColor &color,
               QWidget *parent = nullptr, QBIconCache *cache = nullptr);

    QString symbolName() const { return m_systemImage; }
    Shown shown() const { return m_shown; }
    QSize sizeHint() const override { return QSize(56, 56); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_systemImage;
    QColor m_color;
    QImage m_image;
    Shown m_shown = Shown::symbol;
};
