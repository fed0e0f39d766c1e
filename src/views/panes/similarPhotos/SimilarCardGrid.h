#pragma once
#include <QList>
#include <QWidget>

// Lays its cards out in as many columns as fit, each at least 160 wide,
// 12 apart, rows 12 apart; its height follows its width.
class SimilarCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit SimilarCardGrid(QWidget *parent = nullptr);
    void addCard(QWidget *card);

    static int columnsFor(int width);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool move) const;
    QList<QWidget *> m_cards;
};
