#pragma once
// A plain-text label that takes its one-line width when there is room and
// wraps onto more lines, rather than truncating, when there is not. Paths,
// rule ids and file names have words longer than a narrow column: with
// breakAnywhere such a word is broken where the line ends instead of
// running past the column's edge.
#include <QLabel>

class QBWrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QBWrappingLabel(const QString &text = QString(), QWidget *parent = nullptr);
    // One named `name`; `selectable` lets the mouse select its text.
    static QBWrappingLabel *named(const QString &text, const QString &name, QWidget *parent, bool selectable = false);

    // Breaks words that do not fit a line wherever the line ends. Such a
    // label draws itself; if it was selectable, its context menu copies the
    // whole text instead (a selection would have to be drawn across breaks
    // QLabel does not know of).
    void setBreakAnywhere(bool on);
    bool breaksAnywhere() const { return m_breakAnywhere; }
    // Also breaks anywhere, but never inside a path ("/home/u/go/pkg/mod",
    // "~/.cache") that fits a line of its own: such a path starts the next
    // line whole instead of leaving its first "/" at the end of this one.
    void setKeepsPathsWhole(bool on);
    bool keepsPathsWhole() const { return m_keepsPathsWhole; }
    // Either of the two: the label lays out and draws its text itself, not
    // QLabel.
    bool drawsItself() const { return m_breakAnywhere || m_keepsPathsWhole; }
    // The text as it is laid out: with the paths' characters joined where
    // they are kept whole.
    QString layoutText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawItself();

    bool m_breakAnywhere = false;
    bool m_keepsPathsWhole = false;
    // Layouts ask the height for a width many times over: the last text
    // height, with the text, font and inner width it was worked out for.
    struct Measured {
        QString text;
        QFont font;
        int width = -1;
        int height = 0;
    };
    mutable Measured m_measured;
};
