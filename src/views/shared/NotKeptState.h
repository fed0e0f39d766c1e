#pragma once
#include <QString>

class QBEmptyState;
class QWidget;

// The empty state of a list that the last-scan cache does not keep: after a
// restart such a list is empty until a scan lists it again, and says so
// instead of claiming that nothing was found.
namespace NotKeptState {

inline const QString kMessage = QStringLiteral("Not kept from the last scan \u2014 scan to list them.");

// The pane's own title and symbol over that message.
QBEmptyState *make(const QString &title, const QString &symbol, const QString &objectName, QWidget *parent);

} // namespace NotKeptState
