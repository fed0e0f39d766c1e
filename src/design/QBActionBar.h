#pragma once
// A row of actions, vertically centred, 8 points apart, with 4 points above.
#include <QWidget>

class QHBoxLayout;

class QBActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit QBActionBar(QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    void addStretch();
    QHBoxLayout *rowLayout() const { return m_row; }

private:
    QHBoxLayout *m_row;
};
