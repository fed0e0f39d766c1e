/*
 * Sorts the rules of all packs into absolute ones, each paired with its resolved path, and
 * project-relative ones.
 */
#include "rules/RuleSet.h"

#include "platform/PathUtils.h"

namespace RuleSet {

QString resolvePathPrefix(const QString &prefix, const QString &homePath)
{
    QString path = prefix;
    // With home "/Users/a", "~/.npm" becomes "/Users/a/.npm". A form like "~x/y" matches neither
    // branch and is passed on as written.
    if (prefix.startsWith(QLatin1String("~/")))
        path = homePath + QLatin1Char('/') + prefix.mid(2);
    else if (prefix == QLatin1String("~"))
        path = homePath;
    return standardizePath(path);
}

QList<RuleTarget> absoluteRules(const QList<RulePackFile> &packs, const QString &homePath)
{
    QList<RuleTarget> targets;
    for (const RuleDefinition &rule : RulePackFile::allRules(packs)) {
        // Tests presence, not content: an empty pathPrefix still makes a target.
        if (rule.match.pathPrefix)
            targets.append({rule, resolvePathPrefix(*rule.match.pathPrefix, homePath)});
    }
    return targets;
}

QList<RuleDefinition> projectRelativeRules(const QList<RulePackFile> &packs)
{
    QList<RuleDefinition> rules;
    for (const RuleDefinition &rule : RulePackFile::allRules(packs)) {
        if (rule.match.relativePath)
            rules.append(rule);
    }
    return rules;
}

} // namespace RuleSet
