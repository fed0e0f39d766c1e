#pragma once
#include "rules/RulePack.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A pack file that could not be read as UTF-8 text, or whose tree has no
// JSON form (an empty document, a number that is not finite).
class RulePackReadError : public std::runtime_error {
public:
    explicit RulePackReadError(const QString &message);
};

// Where the loader looks for pack files, in search order.
struct RulePackSources {
    // The application's resources (":/"): the "dev.pack.yaml" resource, the
    // ".yaml" resources at the top level, then those of "RulePacks".
    QString resourceRoot;
    // The "RulePacks" folder installed beside the application; empty for none.
    QString installedFolder;
    // The source tree's "RulePacks" folder, known only to developer builds;
    // empty for none. A release build never reads packs (which carry
    // commands and "safe" verdicts) from outside its installation.
    QString sourceFolder;
};

// Loads every rule pack afresh on each call, synchronously, keeping nothing.
// All or nothing: the first pack that fails ends the load with its error
// (SimpleYAML::YAMLError, JsonDecodeError or RulePackReadError, all
// std::runtime_error whose what() is the message). The pack built into the
// application is used only when no pack file exists at all.
namespace RulePackLoader {
QList<RulePackFile> loadAll();
// The seam: the same load with other places to look.
QList<RulePackFile> loadAll(const RulePackSources &sources);

// The application's own places.
RulePackSources defaultSources();
// The pack files in search order, the first file of each name only.
QStringList packFileLocations(const RulePackSources &sources);

// Parse, convert and decode the text of one pack; `fileName` only names it
// in the message of a conversion failure.
RulePackFile decodePack(const QString &yamlText, const QString &fileName = QString());
// The YAML text of the built-in pack.
QString builtInPackText();
} // namespace RulePackLoader
