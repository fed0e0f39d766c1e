#pragma once
#include "model/Finding.h"

#include <QList>
#include <QPair>
#include <optional>

// The fixed sections in which the Xcode and Android findings are listed.
// Sections are ordered by raw value.
namespace XcodeFindingGrouping {

enum class Section { buildJunk = 0, archives = 1, simulatorDevices = 2, platforms = 3, deviceSupport = 4, other = 5 };

// Only the listed raw values; none for any other integer.
std::optional<Section> sectionFromRaw(int raw);
const QList<Section> &allSections();

Section section(const Finding &finding);
// One pair per non-empty section, in raw-value order; each section's
// findings largest first, ties in input order.
QList<QPair<Section, QList<Finding>>> sections(const QList<Finding> &findings);

} // namespace XcodeFindingGrouping

namespace AndroidFindingGrouping {

enum class Section { buildCaches = 0, virtualDevices = 1, systemImages = 2, sdkPlatformsAndTools = 3, other = 4 };

std::optional<Section> sectionFromRaw(int raw);
const QList<Section> &allSections();

Section section(const Finding &finding);
QList<QPair<Section, QList<Finding>>> sections(const QList<Finding> &findings);

} // namespace AndroidFindingGrouping
