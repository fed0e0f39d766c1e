/*
 * Builds an empty state around one fixed message, so callers choose just the title, symbol, object
 * name and parent.
 */
#include "views/shared/NotKeptState.h"

#include "design/QBEmptyState.h"

namespace NotKeptState {

QBEmptyState *make(const QString &title, const QString &symbol, const QString &objectName, QWidget *parent)
{
    auto *state = new QBEmptyState(title, symbol, kMessage, std::nullopt, nullptr, parent);
    state->setObjectName(objectName);
    return state;
}

} // namespace NotKeptState
