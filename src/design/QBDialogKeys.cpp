#include "design/QBDialogKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShortcut>
#include <QWidget>

namespace {

bool isEnter(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// A button Enter acts on: a push or tool button, not a check box or a radio
// button (Space toggles those; Enter stays the dialog's).
QAbstractButton *focusedButton(QWidget *window)
{
    // The focus of the window it lies in: the key came to that window.
    auto *button = qobject_cast<QAbstractButton *>(window->window()->focusWidget());
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    if (!window->isAncestorOf(button) || !button->isVisible() || !button->isEnabled())
        return nullptr;
    return button;
}

// Sees the Enter a focused button left unhandled on its way up to the
// window, before the window's own key handling sends it to the default.
class EnterFollowsFocus : public QObject {
public:
    explicit EnterFollowsFocus(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    static constexpr char kName[] = "qbEnterFollowsFocus";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (watched != m_window || (!press && event->type() != QEvent::ShortcutOverride))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key))
            return false;
        QAbstractButton *button = focusedButton(m_window);
        if (!button)
            return false;
        // Taken as a key, not as a shortcut: a pane that binds Enter to its
        // own action leaves it to the focused button.
        key->accept();
        if (press)
            button->click();
        return true;
    }

private:
    QWidget *m_window;
};

} // namespace

namespace QBDialogKeys {

void enterFollowsFocus(QWidget *window)
{
    if (!window
        || window->findChild<QObject *>(QString::fromLatin1(EnterFollowsFocus::kName), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new EnterFollowsFocus(window));
}

void bindEnter(QWidget *page, const QString &shortcutName, std::function<void()> run)
{
    enterFollowsFocus(page);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, page);
        shortcut->setObjectName(shortcutName);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, run);
    }
}

} // namespace QBDialogKeys
