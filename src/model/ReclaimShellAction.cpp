#include "model/ReclaimShellAction.h"

#include <QHashFunctions>

size_t qHash(const ReclaimShellAction &action, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, action.label);
    seed = combine(seed, action.executable);
    seed = combine(seed, action.arguments.size());
    for (const QString &argument : action.arguments)
        seed = combine(seed, argument);
    return seed;
}
