/*
 * Hashes a command record and converts it to and from JSON. The hash uses the same three fields as
 * the defaulted equality, so equal actions hash alike; a new field must be added to both JSON
 * functions to survive a round trip.
 */
#include "model/ReclaimShellAction.h"

#include "platform/Json.h"

#include <QHashFunctions>

size_t qHash(const ReclaimShellAction &action, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, action.label);
    seed = combine(seed, action.executable);
    // Arguments are folded in one by one, so their order affects the hash, as it does equality.
    seed = combine(seed, action.arguments.size());
    for (const QString &argument : action.arguments)
        seed = combine(seed, argument);
    return seed;
}

QJsonObject ReclaimShellAction::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("executable"), executable);
    o.insert(QStringLiteral("arguments"), Json::stringArray(arguments));
    return o;
}

ReclaimShellAction ReclaimShellAction::fromJson(const QJsonObject &o)
{
    ReclaimShellAction action;
    action.label = Json::requireString(o, QStringLiteral("label"));
    action.executable = Json::requireString(o, QStringLiteral("executable"));
    action.arguments = Json::requireStringList(o, QStringLiteral("arguments"));
    return action;
}
