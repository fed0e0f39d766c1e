/*
 * Turns planned entries into menu actions and opens the finished menu; `popup` belongs after the
 * last `add`, because it assigns the mnemonics.
 */
#include "views/shared/RowMenu.h"

#include "design/QBColor.h"
#include "design/QBMnemonics.h"
#include "design/QBSymbols.h"

#include <QMenu>

namespace RowMenu {

QAction *add(QMenu *menu, const QString &title, const QString &objectName, bool enabled, bool destructive,
             bool separatorBefore, std::function<void()> run)
{
    if (separatorBefore)
        menu->addSeparator();
    QAction *action = menu->addAction(title);
    action->setObjectName(objectName);
    action->setEnabled(enabled);
    if (destructive) {
        action->setProperty("destructive", true);
        action->setIcon(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()));
    }
    // With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, std::move(run));
    return action;
}

void popup(QMenu *menu, const QPoint &globalPos)
{
    // `popup` returns at once and closing deletes the menu, so it must be on the heap.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QBMnemonics::assign(menu);
    menu->popup(globalPos);
}

} // namespace RowMenu
