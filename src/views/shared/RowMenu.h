#pragma once
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPoint;

// A list row's context menu as its presenter plans it, and the one way its
// entries become menu actions.
namespace RowMenu {

// An entry; `A` names what it does, and the widget maps that to a command.
template <class A>
struct Item {
    using Action = A;
    Action action{};
    QString title;
    QString objectName;
    bool enabled = true;
    bool destructive = false;
    bool separatorBefore = false;
    bool operator==(const Item &) const = default;
};

// Adds the entry to `menu`: a separator before it where asked, the Trash
// symbol on a destructive one; `run` runs when it is chosen.
QAction *add(QMenu *menu, const QString &title, const QString &objectName, bool enabled, bool destructive,
             bool separatorBefore, std::function<void()> run);

// Opens a made menu at `globalPos`, every item with a mnemonic of its own;
// it deletes itself when closed.
void popup(QMenu *menu, const QPoint &globalPos);

template <class A>
QAction *add(QMenu *menu, const Item<A> &item, std::function<void()> run)
{
    return add(menu, item.title, item.objectName, item.enabled, item.destructive, item.separatorBefore, std::move(run));
}

} // namespace RowMenu
