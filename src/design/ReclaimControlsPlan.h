#pragma once
// Which reclaim controls a row or detail pane shows: a pure function of the
// inputs, so the table is tested without widgets.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The owner's texts, flags and actions; an action that is not set offers no
// control.
struct ReclaimControlsConfig {
    std::optional<QString> preferredTitle;
    std::function<void()> onPreferred;
    bool preferredDisabled = false;
    bool preferredIsDefault = false;
    std::optional<QString> preferredHelp;
    bool showTrash = false;
    bool trashDisabled = false;
    QString trashTitleWhenPreferred;
    QString trashTitleAlone;
    QString trashHelpWhenPreferred;
    std::function<void()> onTrash;
    bool iconOnly = false;
};

struct ReclaimControl {
    enum class Kind { button, iconButton, moreMenu };
    enum class Action { preferred, trash };

    Kind kind = Kind::button;
    Action action = Action::preferred;
    QString title;       // shown text; empty for icon-only controls
    QString symbolName;  // empty for titled buttons
    QString help;        // help tag (tooltip)
    QString menuItemTitle; // the "More" menu's one item
    bool disabled = false;
    bool isDefault = false;
    bool destructive = false;

    bool operator==(const ReclaimControl &) const = default;
};

struct ReclaimControlsPlan {
    QList<ReclaimControl> controls;
    int spacing = 8;

    bool operator==(const ReclaimControlsPlan &) const = default;
};

ReclaimControlsPlan planReclaimControls(const ReclaimControlsConfig &config);
