/*
 * Turns a finished report into JSON text. The json function at the end hands the report to the
 * encode overload for the whole report, which calls the overloads for the smaller records and
 * gathers their objects into arrays. The finished tree then goes to SortedJsonWriter, and its
 * bytes become the returned string. Lists are written even when empty, apart from
 * notKeptFromLastScan, while an optional value that is not set leaves its key out instead of
 * writing null. The code keeps no state between calls.
 */
#include "platform/SortedJsonWriter.h"
#include "reclaim/ReportExport.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ReportExport {

namespace {

// Whole seconds in UTC with the letter Z.
QString internetDate(const QDateTime &date)
{
    // The format has no zone of its own, so the change to UTC must come first or the Z would be
    // untrue. Fractions of a second are cut, not rounded: 14:30:05.900 at +02:00 becomes
    // 12:30:05Z.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// Only a value that is not set is left out. A set value is written even if it is false or an empty
// string, so a reader can tell "no" from "not known".
template <typename T>
void insertIfPresent(QJsonObject &o, const QString &key, const std::optional<T> &value)
{
    if (value)
        o.insert(key, *value);
}

QJsonArray strings(const QStringList &list) { return QJsonArray::fromStringList(list); }

// Keeps the order of the list, and an empty list gives an empty array. Callers pass a lambda
// because the bare name encode stands for a whole set of overloads, from which the template
// parameter could not be deduced.
template <typename T, typename Encode>
QJsonArray arrayOf(const QList<T> &list, Encode encode)
{
    QJsonArray out;
    for (const T &element : list)
        out.append(encode(element));
    return out;
}

// Both figures for free space are written. The Markdown report shows availableImportant as its
// "Free" line.
QJsonObject encode(const VolumeDTO &v)
{
    return QJsonObject{{"name", v.name},
                       {"totalCapacity", v.totalCapacity},
                       {"usedCapacity", v.usedCapacity},
                       {"availableImportant", v.availableImportant},
                       {"availableCapacity", v.availableCapacity},
                       {"trashBytes", v.trashBytes}};
}

QJsonObject encode(const FindingDTO &f)
{
    // The keys in braces are in every finding, and purgeCandidates is an empty array if there are
    // none. The two hints below are added only when set.
    QJsonObject o{{"path", f.path},         {"size", f.size},     {"ruleId", f.ruleId},
                  {"category", f.category}, {"safety", f.safety}, {"reason", f.reason},
                  {"purgeCandidates", strings(f.purgeCandidates)}};
    insertIfPresent(o, "reclaimHint", f.reclaimHint);
    insertIfPresent(o, "projectName", f.projectName);
    return o;
}

QJsonObject encode(const ProjectDTO &p)
{
    return QJsonObject{
        {"name", p.name}, {"rootPath", p.rootPath}, {"kinds", strings(p.kinds)}, {"markers", strings(p.markers)}};
}

QJsonObject encode(const UnknownDTO &u)
{
    return QJsonObject{{"path", u.path}, {"size", u.size}, {"isDirectory", u.isDirectory}};
}

QJsonObject encode(const UninstallerDTO &u)
{
    QJsonObject o{{"kind", u.kind}, {"pathOrToken", u.pathOrToken}, {"label", u.label}};
    // Set only for an uninstaller that has a command. The other three keys are written either way.
    insertIfPresent(o, "brewCommand", u.brewCommand);
    return o;
}

QJsonObject encode(const AssociatedDTO &a)
{
    return QJsonObject{{"path", a.path}, {"size", a.size}, {"kind", a.kind}};
}

QJsonObject encode(const CleanupDTO &c)
{
    return QJsonObject{{"id", c.id},         {"title", c.title}, {"detail", c.detail},
                       {"safety", c.safety}, {"size", c.size},   {"paths", strings(c.paths)}};
}

// The encoders for uninstallers, associated files and cleanup suggestions have to be declared
// above this one. The lambdas look them up from here, and a later overload in the unnamed
// namespace would not be found.
QJsonObject encode(const InstalledDTO &i)
{
    QJsonObject o{{"displayName", i.displayName},
                  {"source", i.source},
                  {"primaryPath", i.primaryPath},
                  {"primarySize", i.primarySize},
                  {"totalSize", i.totalSize},
                  {"manualRemovalHint", i.manualRemovalHint},
                  {"brewDependents", strings(i.brewDependents)},
                  {"uninstallers", arrayOf(i.uninstallers, [](const auto &u) { return encode(u); })},
                  {"associatedFiles", arrayOf(i.associatedFiles, [](const auto &a) { return encode(a); })},
                  {"cleanupSuggestions", arrayOf(i.cleanupSuggestions, [](const auto &c) { return encode(c); })}};
    // From here on a key may be absent. For the two flags, false is written as false, and an
    // absent key means that nothing is recorded.
    insertIfPresent(o, "bundleId", i.bundleId);
    insertIfPresent(o, "brewInstalledAsDependency", i.brewInstalledAsDependency);
    insertIfPresent(o, "brewInstalledOnRequest", i.brewInstalledOnRequest);
    insertIfPresent(o, "brewDescription", i.brewDescription);
    return o;
}

QJsonObject encode(const UnusedFileDTO &u)
{
    // Only lastUsed is changed, to UTC text. The age in days is the one stored in the record and
    // is not worked out again from the date.
    return QJsonObject{{"path", u.path},
                       {"size", u.size},
                       {"kind", u.kind},
                       {"lastUsed", internetDate(u.lastUsed)},
                       {"ageDays", u.ageDays}};
}

QJsonObject encode(const ToolProjectDTO &p)
{
    return QJsonObject{{"name", p.name}, {"path", p.path}, {"evidence", p.evidence}, {"pin", p.pin}};
}

QJsonObject encode(const ToolDTO &t)
{
    QJsonObject o{{"manager", t.manager},
                  {"installed", t.installed},
                  {"status", t.status},
                  {"dataSize", t.dataSize},
                  {"projects", arrayOf(t.projects, [](const auto &p) { return encode(p); })},
                  {"runtimes", strings(t.runtimes)}};
    // A tool without a known path still gets an entry, just without these keys.
    insertIfPresent(o, "binaryPath", t.binaryPath);
    insertIfPresent(o, "dataPath", t.dataPath);
    return o;
}

QJsonObject encode(const Report &r)
{
    // Picks the encoder from the element type of the list, so one lambda serves all six lists. A
    // new kind of record needs its encode overload above this function.
    const auto each = [](const auto &list) { return arrayOf(list, [](const auto &e) { return encode(e); }); };
    QJsonObject o{{"generatedAt", internetDate(r.generatedAt)},
                  {"matchedBytes", r.matchedBytes},
                  {"safeReclaimableBytes", r.safeReclaimableBytes},
                  {"reviewBytes", r.reviewBytes},
                  {"sessionDeletedBytes", r.sessionDeletedBytes},
                  {"findings", each(r.findings)},
                  {"projects", each(r.projects)},
                  {"largeUnknown", each(r.largeUnknown)},
                  {"installedItems", each(r.installedItems)},
                  {"unusedFiles", each(r.unusedFiles)},
                  {"tools", each(r.tools)}};
    // The volume needs its own encoder before it can be inserted, which insertIfPresent does not
    // do.
    if (r.volume)
        o.insert("volume", encode(*r.volume));
    // Names the lists that a restored scan did not keep. With "tools" in here, an empty tools
    // array means "scan again" and not "no tools found".
    if (!r.notKeptFromLastScan.isEmpty())
        o.insert("notKeptFromLastScan", QJsonArray::fromStringList(r.notKeptFromLastScan));
    return o;
}

} // namespace

QString json(const Report &report)
{
    return QString::fromUtf8(SortedJsonWriter::write(encode(report)));
}

} // namespace ReportExport
