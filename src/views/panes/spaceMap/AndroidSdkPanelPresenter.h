#pragma once
#include "model/EmulatorRecords.h"

#include <QList>
#include <QMap>
#include <QString>

// The installed packages of the Android SDK that holds the shown folder,
// grouped by kind in the panel's own order. Pure.
namespace AndroidSdkPanelPresenter {

// System images first: they are usually the bulk of the size.
const QList<AndroidSdkComponent::Kind> &displayOrder();
QString kindTitle(AndroidSdkComponent::Kind kind);
// Each kind's components in input order; kinds without any have no entry.
QMap<AndroidSdkComponent::Kind, QList<AndroidSdkComponent>> groupByKind(const QList<AndroidSdkComponent> &components);

struct Group {
    QString title;
    QList<AndroidSdkComponent> components;
};
struct Plan {
    QString title;
    bool busy = false; // a spinner and nothing else
    std::optional<QString> advice;
    std::optional<QString> emptyText;
    QList<Group> groups;
};
Plan plan(const QList<AndroidSdkComponent> &components, bool loading, bool folderRefreshing);

// The listing the panel shows for an SDK root: every package and, once the
// space map has finished a folder listing since launch, the empty
// system-image stubs too. Reads the disk: call it on a worker.
QList<AndroidSdkComponent> listing(const QString &path, bool includeStubs);

} // namespace AndroidSdkPanelPresenter
