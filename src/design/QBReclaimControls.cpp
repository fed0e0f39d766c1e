/*
 * Turns the plan computed from the config into a row of buttons. For each planned control the
 * constructor picks a callback, builds a push button, an icon button or a menu button, then
 * applies the name, state, tooltip and properties they share. Clicks go straight to the callbacks
 * from the config. The plan is worked out once, so a different config needs a new widget.
 */
#include "design/QBReclaimControls.h"

#include "design/QBAppearance.h"
#include "design/QBColor.h"
#include "design/QBFlowLayout.h"
#include "design/QBMnemonics.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
QString objectNameOf(const ReclaimControl &control)
{
    // A menu button has one name whatever its action; the other kinds are told apart by action, so
    // a text button and an icon button for the same action share a name.
    switch (control.kind) {
    case ReclaimControl::Kind::moreMenu: return QStringLiteral("reclaimMore");
    case ReclaimControl::Kind::button:
    case ReclaimControl::Kind::iconButton:
        return control.action == ReclaimControl::Action::preferred ? QStringLiteral("reclaimPreferred")
                                                                    : QStringLiteral("reclaimTrash");
    }
    return {};
}
} // namespace

QBReclaimControls::QBReclaimControls(const Config &config, QWidget *parent)
    : QWidget(parent), m_config(config), m_plan(planReclaimControls(config))
{
    // One row where there is room; in a narrow column the buttons go on
    // onto further lines, right-aligned, rather than run past its edge.
    auto *row = new QBFlowLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_plan.spacing);
    row->setLineSpacing(6);
    row->addBreak();
    // Maximum keeps the row from growing wider than its size hint. The height-for-width flag makes
    // a parent layout ask how tall the row gets once its buttons wrap.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    for (const ReclaimControl &control : m_plan.controls) {
        // Copied here and again into each lambda, so a click does not depend on this loop
        // variable. The chosen callback must be set: calling an empty std::function throws.
        const std::function<void()> action =
            control.action == ReclaimControl::Action::preferred ? m_config.onPreferred : m_config.onTrash;
        const QColor tint = control.destructive ? QBColor::danger() : QBColor::primaryText();
        QWidget *widget = nullptr;
        switch (control.kind) {
        case ReclaimControl::Kind::button: {
            auto *button = new QPushButton(control.title, this);
            button->setDefault(control.isDefault);
            // Without this, a push button in a dialog could become the default just by taking
            // focus; now only the planned default answers Enter.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [action] { action(); });
            widget = button;
            break;
        }
        case ReclaimControl::Kind::iconButton: {
            auto *button = new QToolButton(this);
            button->setAutoRaise(true);
            button->setIcon(QBSymbols::icon(control.symbolName, tint));
            button->setIconSize(QSize(18, 18));
            // An icon button shows no text, so the help text serves as its name for assistive
            // technology.
            button->setAccessibleName(control.help);
            connect(button, &QToolButton::clicked, this, [action] { action(); });
            widget = button;
            break;
        }
        case ReclaimControl::Kind::moreMenu: {
            auto *button = new QToolButton(this);
            button->setAutoRaise(true);
            // Pressing the button opens the menu at once; the callback hangs on the menu item, not
            // on the button.
            button->setPopupMode(QToolButton::InstantPopup);
            button->setIcon(QBSymbols::icon(control.symbolName, QBColor::primaryText()));
            button->setIconSize(QSize(16, 16));
            if (!control.title.isEmpty()) {
                button->setText(control.title);
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
            button->setAccessibleName(control.title.isEmpty() ? QStringLiteral("More") : control.title);
            // setMenu does not take ownership, so the button is made the menu's parent and deletes
            // it.
            auto *menu = new QMenu(button);
            QAction *item = menu->addAction(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()), control.menuItemTitle);
            item->setObjectName(QStringLiteral("reclaimMoreTrash"));
            item->setProperty("destructive", true);
            // The item is disabled along with its button, so it does not stay triggerable by
            // itself.
            item->setEnabled(!control.disabled);
            connect(item, &QAction::triggered, this, [action] { action(); });
            QBMnemonics::assign(menu);
            button->setMenu(menu);
            // A borderless menu button: its symbol says it opens a menu.
            button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
            widget = button;
            break;
        }
        }
        // Only tool buttons carry a symbol icon here, and its pixels have the colour baked in, so
        // it is rebuilt when the appearance changes. Push buttons fail the cast and are skipped.
        if (auto *tool = qobject_cast<QToolButton *>(widget)) {
            const QString symbol = control.symbolName;
            // The menu button keeps the primary text colour even when its control is destructive,
            // matching the icon it was first given.
            const bool destructive = control.destructive && control.kind != ReclaimControl::Kind::moreMenu;
            connect(&QBAppearance::instance(), &QBAppearance::changed, tool, [tool, symbol, destructive] {
                tool->setIcon(QBSymbols::icon(symbol, destructive ? QBColor::danger() : QBColor::primaryText()));
            });
        }
        widget->setObjectName(objectNameOf(control));
        widget->setEnabled(!control.disabled);
        // The help text goes through plainToolTip so that markup-like characters in it appear
        // literally.
        widget->setToolTip(QBText::plainToolTip(control.help));
        widget->setProperty("destructive", control.destructive);
        if (!control.symbolName.isEmpty())
            widget->setProperty("symbolName", control.symbolName);
        row->addWidget(widget);
    }
}
