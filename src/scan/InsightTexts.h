#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"

// The texts and breakdown lines of the Biggest-wins cards. Each function
// fills title, headline, the four explanation texts and the breakdown of an
// insight whose other fields its maker has set.
namespace InsightTexts {

// `editor` is "Cursor" or "VS Code"; `databaseForm` for the "state.vscdb"
// file itself, else the "globalStorage" folder.
void fillEditorState(ReclaimInsight &insight, const SpaceBucket &bucket, const QString &editor, bool databaseForm);
// `matched` is the safe finding that covers the folder, when there is one.
void fillRegenerableBuild(ReclaimInsight &insight, const SpaceBucket &bucket, const Finding *matched);
void fillFinding(ReclaimInsight &insight, const Finding &finding);
void fillIdleProject(ReclaimInsight &insight, const Project &project);
void fillSimilarPhotos(ReclaimInsight &insight, const SimilarPhotoGroup &group);
void fillInstalledCleanup(ReclaimInsight &insight, const InstalledItem &item, const CleanupSuggestion &suggestion);

} // namespace InsightTexts
