#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

// The keyboard focus, visible on every control: a ring in the accent colour
// around the widget that took the focus by the keyboard (Tab, Shift+Tab, a
// shortcut). Styled buttons, lists drawn by their own delegates and the
// native controls alike get the same ring; a click hides it again, as
// desktop toolkits do. The ring lies over the window and takes no input.
class QBFocusRing : public QWidget {
    Q_OBJECT
public:
    // Starts following the application's focus; once per application.
    static void install();
    // The ring of the window `window`, if one was made.
    static QBFocusRing *of(const QWidget *window);

    // The widget the ring surrounds; none while the ring is hidden.
    QWidget *target() const { return m_target; }

    static constexpr int ringWidth = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit QBFocusRing(QWidget *window);
    void follow(QWidget *target);
    void place();

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched; // the target and its parents up to the window
};
