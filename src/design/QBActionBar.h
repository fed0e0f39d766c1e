#pragma once
// A row of actions, vertically centred, 8 points apart, with 4 points above.
// In a column too narrow for the row it goes on onto further lines; what
// follows addStretch() stands at the right end of its line.
#include <QWidget>

class QBFlowLayout;

class QBActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit QBActionBar(QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    void addStretch();

private:
    QBFlowLayout *m_row;
};
