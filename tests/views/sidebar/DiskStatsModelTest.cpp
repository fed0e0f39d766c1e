/*
 * Checks the model behind the disk statistics panel by building it from plain input values and
 * reading the finished texts, colours and rows. DiskStatsModel::make() is called afresh after a
 * change of inputs, so a model is a snapshot and does not follow later edits. The tests go from
 * the capacity arithmetic to the scan button, the progress block, the note after a stopped scan
 * and the optional rows. Byte texts use decimal units, so 1'500'000 bytes reads as 1.5 MB.
 */
#include "platform/Format.h"
#include "views/sidebar/DiskStatsModel.h"

#include "design/QBColor.h"

#include <gtest/gtest.h>

namespace {

// The other inputs keep their defaults, so a test sets just what it is about; reserved space, for
// example, has to be added by the caller.
DiskStatsModel::Inputs volume(qint64 total, qint64 available)
{
    DiskStatsModel::Inputs inputs;
    inputs.volume.volumeName = QStringLiteral("File System");
    inputs.volume.totalCapacity = total;
    inputs.volume.availableImportant = available;
    return inputs;
}

// Comparing ids checks which rows exist and in what order, without tying the test to their labels.
QStringList rowIds(const DiskStatsModel &model)
{
    QStringList ids;
    for (const auto &row : model.rows)
        ids.append(row.id);
    return ids;
}

} // namespace

TEST(DiskStatsModel, UsedFractionRingAndFreeSpaceColour)
{
    // Used is the total less the available bytes, held at zero when more is available than the
    // volume holds. The ring rounds up to a whole percent: 900'001 of 1'000'000 is 90.0001 %,
    // which becomes 0.91. The colour changes above 0.75 and above 0.9, not at them, so a single
    // byte over either limit moves both ring and colour.
    const struct {
        qint64 total, available;
        qint64 used;
        double ring;
        QColor color;
        const char *what;
    } cases[] = {
        {1'000'000, 100'000, 900'000, 0.9, QBColor::review(), "exactly 0.9 is orange"},
        {1'000'000, 99'999, 900'001, 0.91, QBColor::danger(), "above 0.9 is red; whole percent rounded up as df"},
        {1'000'000, 250'000, 750'000, 0.75, QBColor::accent(), "exactly 0.75 is the accent"},
        {1'000'000, 249'999, 750'001, 0.76, QBColor::review(), "above 0.75 is orange"},
        {1'000'000, 0, 1'000'000, 1.0, QBColor::danger(), "a full volume"},
        {1'000'000, 2'000'000, 0, 0.0, QBColor::accent(), "available above the total"},
        {0, 0, 0, 0.0, QBColor::accent(), "no capacity read"},
    };
    for (const auto &c : cases) {
        const DiskStatsModel model = DiskStatsModel::make(volume(c.total, c.available));
        EXPECT_EQ(model.used, c.used) << c.what;
        EXPECT_DOUBLE_EQ(model.ringFraction, c.ring) << c.what;
        EXPECT_EQ(model.freeColor, c.color) << c.what;
        // Row 1 is the free row, which has to carry the same colour as the headline. value() gives
        // a default row if it is missing, so the check fails instead of reading out of range.
        EXPECT_EQ(model.rows.value(1).color, c.color) << c.what;
    }
    // Without a capacity there is nothing to divide by, so the fraction is absent, while the ring
    // falls back to 0.0 in the table above.
    EXPECT_FALSE(DiskStatsModel::make(volume(0, 0)).usedFraction.has_value());
    // 494'384'795'648 less 131'000'000'000 leaves 363'384'795'648 bytes, shown as 363.38 GB.
    const DiskStatsModel texts = DiskStatsModel::make(volume(494'384'795'648, 131'000'000'000));
    EXPECT_EQ(texts.freeText, QStringLiteral("131 GB free"));
    EXPECT_EQ(texts.capacityText, QStringLiteral("of 494.38 GB"));
    EXPECT_EQ(texts.rows.value(0).value, QStringLiteral("363.38 GB"));
}

TEST(DiskStatsModel, ScanButtonFollowsEarlierResults)
{
    DiskStatsModel::Inputs inputs = volume(100, 50);
    DiskStatsModel model = DiskStatsModel::make(inputs);
    EXPECT_EQ(model.scanButtonTitle, QStringLiteral("Start Scan"));
    EXPECT_EQ(model.scanButtonSymbol, QStringLiteral("play.fill"));
    EXPECT_EQ(model.scanButtonTooltip, QStringLiteral("Map disk space and find reclaimable junk (Ctrl+R)"));
    // Each pass sets just one of the three signs of an earlier scan, which proves that one alone
    // changes the button.
    for (int which = 0; which < 3; ++which) {
        DiskStatsModel::Inputs earlier = inputs;
        earlier.hasSpaceMapRoots = which == 0;
        earlier.hasInsights = which == 1;
        // A single byte of findings is enough to count as an earlier result.
        earlier.visibleFindingsBytes = which == 2 ? 1 : 0;
        model = DiskStatsModel::make(earlier);
        EXPECT_EQ(model.scanButtonTitle, QStringLiteral("Scan Again")) << which;
        EXPECT_EQ(model.scanButtonSymbol, QStringLiteral("arrow.clockwise"));
        EXPECT_EQ(model.scanButtonTooltip, QStringLiteral("Run another full scan (Ctrl+R)"));
    }
}

TEST(DiskStatsModel, ProgressBlockWhileScanningOrPaused)
{
    DiskStatsModel::Inputs inputs = volume(100, 50);
    // The path is left empty on purpose; the model then shows an ellipsis in its place.
    inputs.isScanning = true;
    inputs.progress.phase = QStringLiteral("Scanning developer caches");
    inputs.progress.bytesSeen = 1'500'000;
    DiskStatsModel model = DiskStatsModel::make(inputs);
    EXPECT_TRUE(model.showsProgress);
    // A second scan must not be started from the refresh control while one is running.
    EXPECT_FALSE(model.refreshEnabled);
    EXPECT_EQ(model.statusText, QStringLiteral("Scanning"));
    EXPECT_EQ(model.statusSymbol, QStringLiteral("antenna.radiowaves.left.and.right"));
    EXPECT_EQ(model.statusColor, QBColor::accent());
    EXPECT_EQ(model.pauseResumeTitle, QStringLiteral("Pause"));
    EXPECT_EQ(model.bytesSeenText, QStringLiteral("1.5 MB"));
    EXPECT_EQ(model.path, QStringLiteral("\u2026"));

    // Paused, the status line says so and the phase line says where: never
    // "Paused" twice.
    inputs.isPaused = true;
    inputs.progress.phase = QStringLiteral("Paused");
    // While paused, progress.phase has turned into "Paused" itself, so the model takes its phase
    // from this saved value.
    inputs.phaseBeforePause = QStringLiteral("Scanning developer caches");
    inputs.progress.currentPath = QStringLiteral("/home/u/src");
    model = DiskStatsModel::make(inputs);
    EXPECT_EQ(model.statusText, QStringLiteral("Paused"));
    EXPECT_EQ(model.phase, QStringLiteral("Scanning developer caches"));
    EXPECT_EQ(model.statusSymbol, QStringLiteral("pause.circle.fill"));
    EXPECT_EQ(model.statusColor, QBColor::review());
    EXPECT_EQ(model.pauseResumeTitle, QStringLiteral("Resume"));
    EXPECT_EQ(model.path, QStringLiteral("/home/u/src"));
}

TEST(DiskStatsModel, AStoppedScanIsSaidToBeIncompleteUnderTheScanButton)
{
    // Just the stopped state earns the note. A failed scan gets none here, and a paused scan still
    // counts as running, so it keeps its progress block instead.
    const struct {
        bool scanning;
        ScanState state;
        bool note;
    } cases[] = {
        {false, ScanState::stopped, true},   {false, ScanState::finished, false}, {false, ScanState::failed, false},
        {false, ScanState::idle, false},     {true, ScanState::paused, false},    {true, ScanState::scanning, false},
    };
    for (const auto &c : cases) {
        DiskStatsModel::Inputs inputs = volume(100, 50);
        inputs.isScanning = c.scanning;
        // The flag is derived from the state so that the inputs do not contradict each other.
        inputs.isPaused = c.state == ScanState::paused;
        inputs.scanState = c.state;
        const DiskStatsModel model = DiskStatsModel::make(inputs);
        // The state is cast to a number because a scoped enum has no stream output of its own.
        EXPECT_EQ(model.outcomeNote.has_value(), c.note) << int(c.state);
        EXPECT_EQ(model.showsProgress, c.scanning);
    }
    DiskStatsModel::Inputs stopped = volume(100, 50);
    stopped.scanState = ScanState::stopped;
    // An optional compared with a plain string is unequal when empty, so a missing note fails the
    // check without being dereferenced.
    EXPECT_EQ(DiskStatsModel::make(stopped).outcomeNote,
              QStringLiteral("Scan stopped before it finished \u2014 the lists may be incomplete."));
}

TEST(DiskStatsModel, StatisticRowsShownFromOneByteAndOnlyWhenIdle)
{
    DiskStatsModel::Inputs inputs = volume(1000, 400);
    // Used and free are present even when the optional amounts are zero.
    EXPECT_EQ(rowIds(DiskStatsModel::make(inputs)), (QStringList{"used", "free"}));

    // Different amounts from one to five bytes make a mix-up visible: the safe row must read "1
    // byte" and the deleted row "5 bytes".
    inputs.safeReclaimableBytes = 1;
    inputs.reviewBytes = 2;
    inputs.visibleFindingsBytes = 3;
    inputs.volume.trashBytes = 4;
    inputs.sessionDeletedBytes = 5;
    DiskStatsModel model = DiskStatsModel::make(inputs);
    EXPECT_EQ(rowIds(model), (QStringList{"used", "free", "safe", "review", "matched", "trash", "deleted"}));
    EXPECT_EQ(model.rows[2], (DiskStatsModel::StatRow{"safe", "Safe reclaim", "1 byte", QBColor::safe(), false}));
    // sessionTrashedBytes was left at zero, so the label is the plain "Deleted".
    EXPECT_EQ(model.rows[6], (DiskStatsModel::StatRow{"deleted", "Deleted", "5 bytes", QBColor::accent(), true}));
    EXPECT_FALSE(model.rows[4].color.isValid()); // the primary text colour

    // The amounts above are still set, so it is the running scan alone that hides their rows.
    inputs.isScanning = true;
    EXPECT_EQ(rowIds(DiskStatsModel::make(inputs)), (QStringList{"used", "free"}));
}

// A move to the Trash frees nothing until the Trash is emptied: the link
// says what happened to the bytes, and where the space comes back.
TEST(DiskStatsModel, TheReclaimedRowSaysWhetherTheBytesWentToTheTrash)
{
    // Here reclaimed is the session's total, and trashed is the part of it that was moved to the
    // Trash.
    struct Case {
        const char *name;
        qint64 reclaimed, trashed;
        const char *label;
        bool note;
    };
    // The label depends on how the two amounts compare. Equal amounts mean that all of it went to
    // the Trash, and zero trashed means none did. In the last row 350 MB of the 2 GB was deleted
    // outright, so the label names both. The note appears as soon as some bytes are in the Trash.
    const QList<Case> cases{
        {"only Trash moves", 1'650'000'000, 1'650'000'000, "Moved to Trash", true},
        {"only removers", 1'650'000'000, 0, "Deleted", false},
        {"both", 2'000'000'000, 1'650'000'000, "Moved to Trash or deleted", true},
    };
    for (const Case &c : cases) {
        DiskStatsModel::Inputs inputs = volume(1000, 400);
        inputs.sessionDeletedBytes = c.reclaimed;
        inputs.sessionTrashedBytes = c.trashed;
        const DiskStatsModel model = DiskStatsModel::make(inputs);
        // The id stays "deleted" whatever the label says, and the assertion also guards the last()
        // calls below.
        ASSERT_EQ(rowIds(model).last(), QStringLiteral("deleted")) << c.name;
        EXPECT_EQ(model.rows.last().label, QString::fromUtf8(c.label)) << c.name;
        // The value is the whole reclaimed amount, not the trashed share, so "both" shows 2 GB.
        EXPECT_EQ(model.rows.last().value, formatByteCount(c.reclaimed)) << c.name;
        EXPECT_EQ(model.reclaimNote.has_value(), c.note) << c.name;
        if (c.note) {
            EXPECT_EQ(*model.reclaimNote,
                      QStringLiteral("Space comes back when you empty the Trash (Put Back restores until then)."));
        }
    }
}

TEST(DiskStatsModel, ReservedSpaceIsItsOwnLineAndCountsAsNeitherUsedNorFree)
{
    // 270 GB, of which 168 GB reserved for root and 55 GB available: df says
    // 47 GB used, 47 %.
    DiskStatsModel::Inputs inputs = volume(269'999'996'928, 54'999'998'464);
    // The reserve is set apart from total and available because it belongs to neither the used nor
    // the free figure.
    inputs.volume.reservedCapacity = 168'000'000'000;
    DiskStatsModel model = DiskStatsModel::make(inputs);
    // 269'999'996'928 less 168'000'000'000 reserved and 54'999'998'464 available leaves
    // 46'999'998'464.
    EXPECT_EQ(model.used, 46'999'998'464);
    // The fraction is taken over used plus available, about 102 GB: 46.08 % rounds up to 47 %.
    // Measured against the full 270 GB it would come out as 18 %.
    EXPECT_DOUBLE_EQ(model.ringFraction, 0.47);
    EXPECT_EQ(model.freeColor, QBColor::accent());
    EXPECT_EQ(rowIds(model), (QStringList{"used", "free", "reserved"}));
    EXPECT_EQ(model.rows[0].value, QStringLiteral("47 GB"));
    EXPECT_EQ(model.rows[1].value, QStringLiteral("55 GB"));
    // The invalid colour stands for the primary text colour, so the reserved row does not look
    // like a warning.
    EXPECT_EQ(model.rows[2], (DiskStatsModel::StatRow{"reserved", "Reserved for the system", "168 GB", QColor(), false}));
    EXPECT_EQ(model.freeText, QStringLiteral("55 GB free"));
    // The capacity text still names the full volume, with the reserve included.
    EXPECT_EQ(model.capacityText, QStringLiteral("of 270 GB"));

    // The line stays while a scan runs, like Used and Free.
    inputs.isScanning = true;
    EXPECT_EQ(rowIds(DiskStatsModel::make(inputs)), (QStringList{"used", "free", "reserved"}));
}
