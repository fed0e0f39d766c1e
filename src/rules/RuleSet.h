#pragma once
#include "rules/RulePack.h"

#include <QList>
#include <QString>

// An absolute rule resolved against the home folder.
struct RuleTarget {
    RuleDefinition rule;
    QString path; // standardised; not tested for existence

    bool operator==(const RuleTarget &) const = default;
};

// The two lists the scan works through, in the order of
// `RulePackFile::allRules`. A rule with both keys is in both lists, a rule
// with neither in none; rules with the same id stay separate.
namespace RuleSet {
// One target for every rule whose match has a `pathPrefix`.
QList<RuleTarget> absoluteRules(const QList<RulePackFile> &packs, const QString &homePath);
// Every rule whose match has a `relativePath`.
QList<RuleDefinition> projectRelativeRules(const QList<RulePackFile> &packs);
// "~/x" and "~" against `homePath`, anything else as written; standardised.
QString resolvePathPrefix(const QString &prefix, const QString &homePath);
} // namespace RuleSet
