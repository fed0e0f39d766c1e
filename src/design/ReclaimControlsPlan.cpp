/*
 * Turns the owner's texts, flags and callbacks into a list of control descriptions; no widget is
 * made and no callback is run. A preferred action, when offered, comes first and pushes trash into
 * a "More" menu behind it. Trash gets a button of its own when there is no preferred action. With
 * neither on offer the list stays empty and just the spacing is set.
 */
#include "design/ReclaimControlsPlan.h"

ReclaimControlsPlan planReclaimControls(const ReclaimControlsConfig &in)
{
    ReclaimControlsPlan plan;
    plan.spacing = in.iconOnly ? 4 : 8;
    // Title and callback must both be present, which is also what makes dereferencing
    // preferredTitle below valid.
    const bool preferred = in.preferredTitle.has_value() && bool(in.onPreferred);
    const bool trash = in.showTrash && bool(in.onTrash);

    if (preferred) {
        ReclaimControl button;
        button.action = ReclaimControl::Action::preferred;
        button.disabled = in.preferredDisabled;
        if (in.iconOnly) {
            button.kind = ReclaimControl::Kind::iconButton;
            button.symbolName = QStringLiteral("minus.circle");
            // An icon shows no text, so the title stands in as the tooltip when no help was given.
            button.help = in.preferredHelp.value_or(*in.preferredTitle);
            button.destructive = true;
        } else {
            button.kind = ReclaimControl::Kind::button;
            button.title = *in.preferredTitle;
            button.help = in.preferredHelp.value_or(QString());
            button.isDefault = in.preferredIsDefault;
        }
        plan.controls << button;
        if (trash) {
            ReclaimControl more;
            more.kind = ReclaimControl::Kind::moreMenu;
            more.action = ReclaimControl::Action::trash;
            // The menu itself has no text in icon-only mode, but its item keeps its title.
            more.title = in.iconOnly ? QString() : QStringLiteral("More");
            more.symbolName = QStringLiteral("ellipsis.circle");
            more.help = in.trashHelpWhenPreferred;
            more.menuItemTitle = in.trashTitleWhenPreferred;
            more.disabled = in.trashDisabled;
            more.destructive = true;
            plan.controls << more;
        }
        return plan;
    }
    if (trash) {
        ReclaimControl button;
        button.action = ReclaimControl::Action::trash;
        button.disabled = in.trashDisabled;
        button.destructive = true;
        if (in.iconOnly) {
            button.kind = ReclaimControl::Kind::iconButton;
            button.symbolName = QStringLiteral("trash");
            button.help = in.trashTitleAlone;
        } else {
            button.kind = ReclaimControl::Kind::button;
            button.title = in.trashTitleAlone;
        }
        plan.controls << button;
    }
    return plan;
}
