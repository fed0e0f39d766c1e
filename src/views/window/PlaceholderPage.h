#pragma once
#include <QWidget>

class QLabel;

// An empty pane: a symbol, a title and a message, centred. Stands in for the
// panes that are not built yet and shows the routing's own placeholders.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(QWidget *parent = nullptr);
    void setContent(const QString &title, const QString &symbol, const QString &message);
    QString title() const;
    QString message() const;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_message;
};
