#pragma once
// A rounded panel with an optional title above its content, stretched to the
// full width.
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

class QBPanel : public QWidget
{
    Q_OBJECT
public:
    explicit QBPanel(const std::optional<QString> &title = std::nullopt, QWidget *content = nullptr,
                     QWidget *parent = nullptr);

    // Appends a widget to the content column (aligned leading).
    void addContent(QWidget *widget);
    QVBoxLayout *contentLayout() const { return m_content; }
    QLabel *titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content;
};
