#pragma once
// The icon of a file, folder, application or asset image through the icon
// cache, with a symbol (in a well, or bare) when there is none.
#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

class QBIconCache;

class QBFileIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    enum class Shown { brandMark, image, well, bareSymbol };

    QBFileIcon(const std::optional<QString> &path, const QString &fallbackSystemName, const QColor &fallbackColor,
               qreal size, bool showWell, QWidget *parent = nullptr, QBIconCache *cache = nullptr);

    // The fallback symbol's key (drawn when there is no image).
    QString symbolName() const { return m_fallbackSystemName; }
    Shown shown() const { return m_shown; }
    void setPath(const std::optional<QString> &path);

    // Paints the icon of a reference into `rect` without a widget (delegates).
    static void paintIcon(QPainter *painter, const QRectF &rect, const std::optional<QString> &path,
                          const QString &fallbackSystemName, const QColor &fallbackColor, bool showWell,
                          QBIconCache *cache = nullptr);

    QSize sizeHint() const override { return QSize(qRound(m_size), qRound(m_size)); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    std::optional<QString> m_path;
    QString m_fallbackSystemName;
    QColor m_fallbackColor;
    qreal m_size;
    bool m_showWell;
    QBIconCache *m_cache;
    QImage m_image;
    Shown m_shown = Shown::bareSymbol;
};
