#pragma once
// A push button whose title ends with an ellipsis when the column it stands in
// is narrower than the title (a long remover command in a narrow window),
// instead of widening the whole page past the window's edge. The whole title
// is its tooltip while it is shortened.
#include <QPushButton>

class QBElidingButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QBElidingButton(const QString &title, QWidget *parent = nullptr);
    QBElidingButton(const QIcon &icon, const QString &title, QWidget *parent = nullptr);

    // As narrow as the title's first letters and an ellipsis.
    QSize minimumSizeHint() const override;
    // The title as the button shows it at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ownToolTip = false;
};
