#pragma once
#include "inventories/EmulatorContents.h"
#include "model/Finding.h"
#include "model/TrashRefusal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The children box of the finding detail as plain texts and flags: its title
// and guidance, the selection and what the action bar below it offers, the
// child rows, the split of simulator devices, the contents of one emulated
// device and the alerts of removing one of its items.
namespace FindingChildrenPresenter {

// Asks the disk whether a path exists; tests pass their own.
using ExistsFn = std::function<bool(const QString &)>;
bool pathExists(const QString &path);

// ---- The box ----

QString childrenTitle(const QString &ruleId);
QString guidance(const Finding &finding);

struct SelectionButtons {
    bool showsSelectSuggested = false;
    bool clearEnabled = false;
    bool operator==(const SelectionButtons &) const = default;
};
SelectionButtons selectionButtons(const Finding &finding, const QSet<QString> &selection);
QSet<QString> suggestedSelection(const Finding &finding);
QSet<QString> allChildrenSelection(const Finding &finding);

// Computations over the finding's children only: a selected path that is not
// a child counts nowhere.
qint64 selectedChildrenBytes(const Finding &finding, const QSet<QString> &selection);
QList<FindingChild> selectedExistingChildren(const Finding &finding, const QSet<QString> &selection,
                                             const ExistsFn &exists = pathExists);
QList<FindingChild> selectedReclaimableChildren(const Finding &finding, const QSet<QString> &selection);
qint64 totalBytes(const QList<FindingChild> &children);
QStringList selectedReclaimTokens(const Finding &finding, const QSet<QString> &selection);

// ---- The action bar ----

struct BarButton {
    QString title;
    bool enabled = false;
    bool operator==(const BarButton &) const = default;
};
struct ActionBar {
    bool revealEnabled = false;
    std::optional<QString> revealPath; // the first selected child on disk
    std::optional<BarButton> nativeReclaim;
    QList<FindingChild> nativeReclaimChildren;
    std::optional<BarButton> trash;
    QStringList trashPaths; // what the Trash button hands on
    // Why the Trash button cannot be pressed for this selection: the guard
    // refuses one of the selected children (its sentence and what to do instead).
    std::optional<QString> trashRefusal;
    bool operator==(const ActionBar &) const = default;
};
// Why the Trash guard refuses a path; none where it allows it.
using RefusalFn = std::function<std::optional<TrashRefusal>(const QString &)>;
ActionBar actionBar(const Finding &finding, const QSet<QString> &selection, bool reclaimShellRunning,
                    bool hasReclaimSelectedChildren, const ExistsFn &exists = pathExists,
                    const RefusalFn &refusalOf = {});

// ---- Child rows ----

enum class RowKind { child, deviceWithData, emptyShell, leftover };
struct RowFlags {
    bool emptySlot = false;
    bool showPath = false;
    bool contentsDisclosure = false;
    bool operator==(const RowFlags &) const = default;
};
RowFlags rowFlags(RowKind kind, const QString &ruleId);

struct ChildLabel {
    bool showsIcon = false;
    std::optional<QString> iconPath;
    QString fallbackSymbol;
    QString name;
    std::optional<QString> secondLine;
    std::optional<QString> pathLine;
    QString size;
    bool operator==(const ChildLabel &) const = default;
};
ChildLabel childLabel(const FindingChild &child, const QString &ruleId, RowKind kind);

// ---- Simulator devices ----

inline constexpr qint64 kLeftoverMaxBytes = 1'024;
inline constexpr qint64 kNamelessLeftoverBelowBytes = 262'144;
inline constexpr qint64 kEmptyShellMaxBytes = 50'331'648;

struct SimulatorSplit {
    QList<FindingChild> withData;
    QList<FindingChild> emptyShells;
    QList<FindingChild> leftovers;
};
SimulatorSplit splitSimulatorDevices(const QList<FindingChild> &children);

QString withDataHeader();
QString noDevicesWithData();
QString emptyShellsTitle(int count);
QString emptyShellsSize(const QList<FindingChild> &shells);
QString emptyShellsExplanation(); // Markdown
QString selectAllEmptyShellsTitle();
QString leftoversTitle(int count);
QString leftoversExplanation();
QString selectAllLeftoversTitle();

// ---- Device contents ----

bool isEmulatorRule(const QString &ruleId);
QString deviceContentsTitle(const QString &ruleId);
QList<EmulatorReclaimItem> visibleItems(const EmulatorContents &contents, bool showSystemItems);
int appCount(const EmulatorContents &contents);
int otherCount(const EmulatorContents &contents);
// Empty while the device is being listed or not listed yet.
QString deviceCountsText(const std::optional<EmulatorContents> &contents, bool loading);

struct DeviceContents {
    std::optional<QString> statusNote;
    bool showsSystemToggle = false;
    std::optional<QString> message;
    QList<EmulatorReclaimItem> items;
    bool operator==(const DeviceContents &) const = default;
};
DeviceContents deviceContents(const std::optional<EmulatorContents> &contents, bool loading, bool showSystemItems);

QString itemKindLabel(const EmulatorReclaimItem &item);
QString itemButtonTitle(const EmulatorReclaimItem &item);
bool itemButtonEnabled(const std::optional<QString> &removingItemId, Safety safety);

// ---- Removal alerts ----

QString confirmationTitle(const std::optional<EmulatorReclaimItem> &item);
QString confirmationButton(const std::optional<EmulatorReclaimItem> &item);
QString removalConfirmationText(const EmulatorReclaimItem &item);
QString removalErrorTitle();

} // namespace FindingChildrenPresenter
