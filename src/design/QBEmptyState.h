#pragma once
// The placeholder of an empty list or pane: a symbol in an accent circle, a
// title, a message and, with both an action title and an action, a button.
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

class QBEmptyState : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    QBEmptyState(const QString &title, const QString &systemImage, const QString &message,
                 const std::optional<QString> &actionTitle = std::nullopt, std::function<void()> action = nullptr,
                 QWidget *parent = nullptr);

    QString symbolName() const { return m_systemImage; }
    // The button, when there is one.
    QPushButton *actionButton() const { return m_button; }
    static bool showsAction(const std::optional<QString> &actionTitle, const std::function<void()> &action);

private:
    QString m_systemImage;
    QPushButton *m_button = nullptr;
};
