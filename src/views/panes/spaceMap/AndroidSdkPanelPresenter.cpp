/*
 * Decides what the SDK panel shows and gathers the packages behind it. listing() finds the SDK
 * that belongs to a folder and returns its components, with stub system images added on request.
 * plan() turns such a list into one of three outcomes: busy, empty, or advice followed by groups
 * in display order. It works on values alone, while listing() reads through the inventory.
 */
#include "views/panes/spaceMap/AndroidSdkPanelPresenter.h"

#include "inventories/AndroidSdkInventory.h"

namespace AndroidSdkPanelPresenter {

using Kind = AndroidSdkComponent::Kind;

// plan() walks this list to emit its groups, so a kind left out here would be counted in the title
// but not displayed.
const QList<Kind> &displayOrder()
{
    static const QList<Kind> order{Kind::systemImage, Kind::platform,      Kind::emulator,     Kind::buildTools,
                                   Kind::ndk,         Kind::cmake,         Kind::platformTools, Kind::cmdlineTools,
                                   Kind::sources,     Kind::other};
    return order;
}

QString kindTitle(Kind kind) { return AndroidSdkInventory::rawValue(kind); }

// Components keep their incoming order within a kind. The map sorts its keys by enum value, so the
// order of the groups has to come from displayOrder().
QMap<Kind, QList<AndroidSdkComponent>> groupByKind(const QList<AndroidSdkComponent> &components)
{
    QMap<Kind, QList<AndroidSdkComponent>> groups;
    for (const AndroidSdkComponent &c : components)
        groups[c.kind].append(c);
    return groups;
}

Plan plan(const QList<AndroidSdkComponent> &components, bool loading, bool folderRefreshing)
{
    Plan p;
    p.busy = loading || folderRefreshing;
    // Busy wins over any components passed in, so an older list is not displayed during a reload.
    if (p.busy) {
        p.title = QStringLiteral("Installed SDK packages…");
        return p;
    }
    p.title = QStringLiteral("Installed SDK packages (") + QString::number(qlonglong(components.size()))
            + QLatin1Char(')');
    if (components.isEmpty()) {
        p.emptyText = QStringLiteral("No platforms, system images, or tools found under this SDK.");
        return p;
    }
    p.advice = QStringLiteral("Remove unused packages in Android Studio → SDK Manager. System images are usually the "
                              "bulk of the size.");
    const auto groups = groupByKind(components);
    for (Kind kind : displayOrder()) {
        const auto it = groups.constFind(kind);
        if (it != groups.constEnd() && !it->isEmpty())
            p.groups.append(Group{kindTitle(kind), *it});
    }
    return p;
}

// Returns an empty list when no SDK root is found for the path, which plan() then shows as the
// empty text.
QList<AndroidSdkComponent> listing(const QString &path, bool includeStubs)
{
    const auto root = AndroidSdkInventory::resolveSdkRoot(path);
    if (!root)
        return {};
    QList<AndroidSdkComponent> components = AndroidSdkInventory::allComponents(*root);
    if (!includeStubs)
        return components;
    // The stubs go after the installed system images, keeping the kind order.
    qsizetype insertAt = 0;
    // Counts the leading system images. For [image A, image B, platform C] it stops at 2, and
    // stubs S and T then go in at 2 and 3, giving A, B, S, T, C. With no leading image the stubs
    // start at 0.
    while (insertAt < components.size() && components[insertAt].kind == Kind::systemImage)
        ++insertAt;
    for (const AndroidSdkComponent &image : AndroidSdkInventory::systemImages(
             AndroidSdkInventory::sdkFolder(*root, QStringLiteral("system-images")), true)) {
        if (image.isStub)
            components.insert(insertAt++, image);
    }
    return components;
}

} // namespace AndroidSdkPanelPresenter
