#pragma once
// The header of a detail pane: an icon block, the title (with an optional
// website link), an optional subtitle, and a size badge and a chip.
#include <QColor>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QBIconCache;
class QBLinkButton;

class QBDetailHero : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    struct Content {
        QString title;
        std::optional<QString> subtitle;
        QString systemImage;
        QColor color;
        std::optional<QString> sizeText;
        std::optional<QString> chip;
        std::optional<QString> chipImage;
        std::optional<QColor> chipColor;
        std::optional<QString> iconPath;
        std::optional<QUrl> websiteURL;
        std::optional<QString> websiteLabel;
    };

    explicit QBDetailHero(const Content &content, QWidget *parent = nullptr, QBIconCache *cache = nullptr);

    const Content &content() const { return m_content; }
    QString symbolName() const { return m_content.systemImage; }

    // The link's text: the label, else the URL's host, else its full text.
    static QString linkLabel(const QUrl &url, const std::optional<QString> &label);
    // The chip's colour: its own, else the hero's.
    static QColor chipColor(const Content &content);
    static bool showsSubtitle(const Content &content);

    // Opens the website; the default opens it with the desktop.
    void setLinkOpener(std::function<void(const QUrl &)> opener) { m_opener = std::move(opener); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Content m_content;
    std::function<void(const QUrl &)> m_opener;
};
