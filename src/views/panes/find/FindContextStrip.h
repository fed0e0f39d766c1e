#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The thin bar above an item's own detail in Find: what kind of hit led
// there, and "Open in list".
class FindContextStrip : public QWidget {
    Q_OBJECT
public:
    FindContextStrip(const QString &text, std::function<void()> openInList, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QPushButton *openButton() const { return m_open; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QPushButton *m_open;
};
