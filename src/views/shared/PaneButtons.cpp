/*
 * Creates the panes' push buttons, the destructive one being a plain one with a property and an
 * icon added.
 */
#include "views/shared/PaneButtons.h"

#include "design/QBColor.h"
#include "design/QBSymbols.h"

#include <QPushButton>

namespace PaneButtons {

QPushButton *plain(const QString &title, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press them.
    button->setAutoDefault(false);
    return button;
}

QPushButton *destructive(const QString &title, const QString &objectName, QWidget *parent)
{
    QPushButton *button = plain(title, objectName, parent);
    button->setProperty("destructive", true);
    button->setIcon(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()));
    return button;
}

} // namespace PaneButtons
