#pragma once
// A selectable plain-text label that wraps onto at most `maxLines` lines and
// elides the middle of a text that needs more.
#include <QLabel>

class QBMiddleElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QBMiddleElidedLabel(const QString &text = QString(), int maxLines = 2, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    // The text shown in `width` pixels with `font`: the whole text when it
    // fits in `maxLines` lines, else its start and end around "…".
    static QString elidedText(const QString &text, const QFont &font, int width, int maxLines);
    static int lineCount(const QString &text, const QFont &font, int width);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    QString m_fullText;
    int m_maxLines;
};
