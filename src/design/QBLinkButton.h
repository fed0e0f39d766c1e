#pragma once
// A link: its text and the symbol "arrow.up.right.square", in a caption font
// and the accent colour; its help tag is the URL's full text.
#include <QAbstractButton>
#include <QUrl>

class QBLinkButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    QBLinkButton(const QString &label, const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }
    QString symbolName() const { return QStringLiteral("arrow.up.right.square"); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void linkActivated(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
};
