#pragma once
#include <QWidget>

class QScrollArea;
class QStackedLayout;

// The detail column beside a list: its placeholder while nothing is chosen,
// else the chosen item's detail view in a scroll area (see DetailScroll).
class DetailColumn : public QWidget {
    Q_OBJECT
public:
    // The placeholder is an empty state of `title`, `symbol` and `message`,
    // named `placeholderName`.
    DetailColumn(const QString &title, const QString &symbol, const QString &message, const QString &placeholderName,
                 QWidget *parent = nullptr);

protected:
    // Empties the scroll area and shows the placeholder.
    void showPlaceholder();
    // Shows `view` in place of the previous one; `keepPosition` keeps the
    // vertical scroll position.
    void showView(QWidget *view, bool keepPosition);

private:
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    QScrollArea *m_scroll;
};
