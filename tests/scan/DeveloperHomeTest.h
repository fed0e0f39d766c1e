#pragma once
// Tests on the results of a scan of a developer's home folder
// (tests/data/scan/developer-home.json).
#include "ScanFixture.h"
#include "ScanServiceTestSupport.h"

// The fixture's findings are named by the last digits of their ids: F1 … F13.
inline QString findingTag(const Finding &f)
{
    return QStringLiteral("F") + QString::number(Json::uuidText(f.id).right(4).toInt());
}

inline QStringList findingTags(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out.append(findingTag(f));
    return out;
}

template <typename T>
QStringList displayNames(const QList<T> &list)
{
    QStringList out;
    for (const T &element : list)
        out.append(element.displayName);
    return out;
}

class DeveloperHomeTest : public IsolatedTest {
protected:
    void SetUp() override { ScanFixture::fill(service, ScanFixture::load("developer-home.json")); }
    QString home(const QString &relative) const { return appendingPath(homeFolderPath(), relative); }

    FakeVolume volume;
    ScanService service{volume.environment(), {}};
};
