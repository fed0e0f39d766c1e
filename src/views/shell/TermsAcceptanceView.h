#pragma once
#include <QWidget>

class QCheckBox;
class QPushButton;
class TermsAcceptanceStore;

// The terms gate: the terms' main points, a link to the full text and the
// acknowledgement box. Its only outputs are accepting (through the store)
// and quitting. Escape quits without storing anything; Return accepts only
// while the box is ticked. The tick is not remembered: each gate starts
// unticked.
class TermsAcceptanceView : public QWidget {
    Q_OBJECT
public:
    explicit TermsAcceptanceView(TermsAcceptanceStore &store, QWidget *parent = nullptr);

    bool acknowledged() const;
    QSize sizeHint() const override { return {620, 580}; }

signals:
    void quitRequested();
    void linkRequested(const QUrl &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void acceptIfAcknowledged();

    TermsAcceptanceStore &m_store;
    QCheckBox *m_box;
    QPushButton *m_accept;
};
