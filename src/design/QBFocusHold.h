#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

// Keeps the keyboard focus where the user was while a view makes its
// controls anew. Qt hands the focus of a control that is hidden or deleted
// to the next one in the window's chain, which may lie anywhere (the Find
// field at the top of the window). While the hold lasts, a focus inside
// `area` waits on the area itself; once the new controls are on screen it
// goes to the new control of the same name (once it is enabled again, when
// it is there but disabled), else to the first of the area's controls that
// take the keyboard, else it stays on the area. A focus elsewhere is left
// alone, as is one the user moved meanwhile.
class QBFocusHold {
public:
    explicit QBFocusHold(QWidget *area);
    ~QBFocusHold();
    QBFocusHold(const QBFocusHold &) = delete;
    QBFocusHold &operator=(const QBFocusHold &) = delete;

private:
    QPointer<QWidget> m_area;
    QString m_name;
};
