#pragma once
#include <QWidget>

class QBEmptyState;

// A pane's empty state: stands in for the panes that are not built yet and
// shows the routing's own placeholders. The content can change; the empty
// state is rebuilt only when it does.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(QWidget *parent = nullptr);
    void setContent(const QString &title, const QString &symbol, const QString &message);
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const QString &symbol() const { return m_symbol; }

private:
    QBEmptyState *m_state = nullptr;
    QString m_title;
    QString m_symbol;
    QString m_message;
};
