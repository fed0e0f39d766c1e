#pragma once
#include "model/PersonalFiles.h"

#include <QImage>
#include <QWidget>
#include <optional>

// The thumbnail of one similar photo, filling the space it is given: the
// picture once loaded, else a faint fill with the "photo" symbol. A new photo
// or size loads again and keeps the old picture until the new one is ready.
class PhotoThumbnailView : public QWidget {
    Q_OBJECT
public:
    PhotoThumbnailView(const SimilarPhoto &photo, double maxPixelSize, QWidget *parent = nullptr);

    void setPhoto(const SimilarPhoto &photo, double maxPixelSize);
    // Clips the picture to rounded corners (none by default: the caller clips).
    void setCornerRadius(qreal radius);
    bool hasImage() const { return m_image.has_value(); }
    // The key of the last load: id + "-" + the whole points.
    QString loadKey() const { return m_key; }

    // Paints a photo thumbnail (or its placeholder) filling `rect`.
    static void paintThumbnail(QPainter *painter, const QRectF &rect, const std::optional<QImage> &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    SimilarPhoto m_photo;
    double m_maxPixelSize;
    QString m_key;
    std::optional<QImage> m_image;
    qreal m_cornerRadius = 0;
};
