/*
 * Shows the disk figures and scan controls in the sidebar and keeps them in step with the scan
 * service. The constructor builds the lasting widgets; after that the service's signals run
 * refresh(), which takes a snapshot, turns it into a model and compares it with m_shown, the model
 * now on screen. An equal model ends there, and the statistic rows are rebuilt by renderStats()
 * only when their part differs. Clicks go to the service, the action or the callback and change no
 * text themselves: the new state comes back through the signals.
 */
#include "views/sidebar/DiskStatsPanel.h"

#include "design/DiskUsageRing.h"
#include "design/QBAppearance.h"
#include "design/QBButtonStyle.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "design/QBSymbols.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/sidebar/DiskStatsModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// An invalid colour stands for the primary text colour. Both roles are set, since labels paint
// with WindowText and buttons with ButtonText. The colour is a fixed copy that does not follow the
// scheme, so callers have to run again after a scheme change, which the reset of m_shown brings
// about.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : QBColor::primaryText());
    palette.setColor(QPalette::ButtonText, color.isValid() ? color : QBColor::primaryText());
    widget->setPalette(palette);
}

// Plain text matters for names and paths from the disk: a volume called "<b>x</b>" is shown as
// typed instead of being read as markup.
QLabel *plainLabel(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A button drawn only by its children: the Deleted statistic row.
class RowButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    // QAbstractButton leaves painting pure virtual, so an override is required; the child labels
    // draw themselves.
    void paintEvent(QPaintEvent *) override {}
};

QFont weighted(QBTextStyle style, QFont::Weight weight) { return QBFont::style(style, weight); }

// Copies the service's state at one moment, so that the model works on plain values. A statistic
// that should reach the panel has to be read here and have its change signal in the constructor's
// list.
DiskStatsModel::Inputs inputsOf(const ScanService &scan)
{
    DiskStatsModel::Inputs inputs;
    const ScanResults &results = scan.results();
    inputs.volume = scan.volumeStats();
    inputs.isScanning = scan.isScanning();
    inputs.isPaused = scan.isPaused();
    inputs.scanState = scan.scanState();
    inputs.progress = scan.progress();
    inputs.phaseBeforePause = scan.phaseBeforePause();
    inputs.hasSpaceMapRoots = !scan.spaceMap().roots.isEmpty();
    inputs.hasInsights = !scan.insights().isEmpty();
    inputs.visibleFindingsBytes = ResultQueries::visibleFindingsBytes(results);
    inputs.safeReclaimableBytes = ResultQueries::safeReclaimableBytes(results);
    inputs.reviewBytes = ResultQueries::reviewBytes(results);
    inputs.sessionDeletedBytes = scan.sessionDeletedBytes();
    inputs.sessionTrashedBytes = scan.sessionTrashedBytes();
    return inputs;
}

} // namespace

// scan must not be null, as the first refresh() already reads from it. startScan may be null and
// the callback may be empty; both are tested when clicked.
DiskStatsPanel::DiskStatsPanel(ScanService *scan, QAction *startScan, std::function<void()> onShowRecentlyReclaimed,
                               QWidget *parent)
    : QWidget(parent), m_scan(scan), m_startScan(startScan), m_onShowRecentlyReclaimed(std::move(onShowRecentlyReclaimed))
{
    setObjectName(QStringLiteral("diskStatsPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());

    m_scanButton = new QPushButton(this);
    m_scanButton->setObjectName(QStringLiteral("startScanButton"));
    m_scanButton->setAutoDefault(false);
    m_scanButton->setMinimumHeight(28);
    QFont scanFont = m_scanButton->font();
    scanFont.setWeight(QFont::DemiBold);
    m_scanButton->setFont(scanFont);
    QBButtonStyle::prominent(m_scanButton, 6, QStringLiteral("5px 10px"));
    connect(m_scanButton, &QPushButton::clicked, this, [this] {
        if (m_startScan)
            m_startScan->trigger();
        else
            m_scan->startScan();
    });
    layout->addWidget(m_scanButton);
    m_outcome = plainLabel(QStringLiteral("scanOutcome"), QBFont::caption2(), this);
    m_outcome->setWordWrap(true);
    QBPaint::followTextColor(m_outcome, QBColor::secondaryText);
    layout->addWidget(m_outcome);
    layout->addWidget(buildProgressBlock());

    m_stats = new QWidget(this);
    m_stats->setObjectName(QStringLiteral("diskStatsList"));
    m_statsLayout = new QGridLayout(m_stats);
    m_statsLayout->setContentsMargins(0, 0, 0, 0);
    m_statsLayout->setVerticalSpacing(6);
    m_statsLayout->setColumnStretch(0, 1);
    layout->addWidget(m_stats);

    // The braces make one list of member pointers, so each signal here must have the same
    // signature; one with other arguments needs its own connect. Several may fire for one change,
    // and refresh() drops the repeats.
    for (auto signal : {&ScanService::volumeStatsChanged, &ScanService::isScanningChanged,
                        &ScanService::isPausedChanged, &ScanService::progressChanged, &ScanService::spaceMapChanged,
                        &ScanService::insightsChanged, &ScanService::findingsChanged, &ScanService::ignoreStoreChanged,
                        &ScanService::sessionDeletedBytesChanged})
        connect(scan, signal, this, &DiskStatsPanel::refresh);
    // The colours of the statistic rows and the symbols follow the scheme.
    connect(&QBAppearance::instance(), &QBAppearance::changed, this, [this] {
        // With no model to compare to, refresh() treats all parts as changed. The icon test looks
        // only at the symbol's name, so without the reset the icons would keep the old scheme's
        // colours.
        m_shown.reset();
        // paintEvent() checks just the size, which a new scheme leaves alone; the null pixmap
        // forces a redraw.
        m_card = QPixmap();
        refresh();
        update();
    });
    refresh();
}

QWidget *DiskStatsPanel::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("diskStatsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_ring = new DiskUsageRing(0, 7, 58, header);
    m_ring->setObjectName(QStringLiteral("diskUsageRing"));
    m_ring->setFixedSize(58, 58);
    row->addWidget(m_ring);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_volumeName = plainLabel(QStringLiteral("volumeName"), weighted(QBTextStyle::subheadline, QFont::DemiBold), header);
    m_free = plainLabel(QStringLiteral("volumeFree"), weighted(QBTextStyle::caption, QFont::Medium), header);
    m_capacity = plainLabel(QStringLiteral("volumeCapacity"), QBFont::caption2(), header);
    QBPaint::followTextColor(m_capacity, QBColor::secondaryText);
    // Beside the ring in the narrowest sidebar a volume's name or figures may
    // take two lines rather than lose their ends.
    for (QLabel *label : {m_volumeName, m_free, m_capacity})
        label->setWordWrap(true);
    texts->addStretch(1);
    texts->addWidget(m_volumeName);
    texts->addWidget(m_free);
    texts->addWidget(m_capacity);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    m_refresh = new QToolButton(header);
    m_refresh->setObjectName(QStringLiteral("refreshVolumeButton"));
    m_refresh->setAutoRaise(true);
    m_refresh->setProperty("symbolName", QStringLiteral("gauge.with.needle"));
    m_refresh->setToolTip(DiskStatsModel::refreshTooltip);
    m_refresh->setAccessibleName(DiskStatsModel::refreshAccessibleName);
    m_refresh->setIconSize(QSize(14, 14));
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_scan->refreshVolumeStats(true); });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    return header;
}

// The first fixed height also sets minimumHeight(), which the last step reads back as a lower
// bound. With 100 from the scaled size and 108 needed by the lines the block becomes 108 high;
// with 92 needed it stays at 100.
QWidget *DiskStatsPanel::buildProgressBlock()
{
    m_progressBlock = new QWidget(this);
    m_progressBlock->setObjectName(QStringLiteral("scanProgressBlock"));
    // Sizes for 10-point text, grown with a larger text setting.
    m_progressBlock->setFixedHeight(QBFont::scaled(100));
    auto *column = new QVBoxLayout(m_progressBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->setAlignment(Qt::AlignTop);

    auto *status = new QHBoxLayout;
    status->setSpacing(6);
    m_statusSymbol = new QBSymbolLabel(QStringLiteral("antenna.radiowaves.left.and.right"), QBColor::accent(),
                                       QBFont::style(QBTextStyle::caption).pointSizeF(), m_progressBlock);
    m_statusSymbol->setObjectName(QStringLiteral("scanStatusSymbol"));
    m_statusSymbol->setFixedSize(14, 14);
    m_statusText = plainLabel(QStringLiteral("scanStatus"), weighted(QBTextStyle::caption, QFont::DemiBold), m_progressBlock);
    m_statusText->setFixedWidth(QBFont::scaled(64));
    m_bytesSeen = plainLabel(QStringLiteral("scanBytesSeen"), QBFont::sizeBadge(), m_progressBlock);
    m_bytesSeen->setFont(QBFont::style(QBTextStyle::caption2));
    m_bytesSeen->setFixedWidth(QBFont::scaled(72));
    m_bytesSeen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QBPaint::followTextColor(m_bytesSeen, QBColor::secondaryText);
    status->addWidget(m_statusSymbol);
    status->addWidget(m_statusText);
    status->addStretch(1);
    status->addWidget(m_bytesSeen);
    column->addLayout(status);

    m_phase = plainLabel(QStringLiteral("scanPhase"), weighted(QBTextStyle::caption2, QFont::Medium), m_progressBlock);
    m_phase->setFixedHeight(std::max(14, m_phase->fontMetrics().height()));
    // Ignored means a long phase text asks for no width of its own, so it cannot widen the
    // sidebar.
    m_phase->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QBPaint::followTextColor(m_phase, QBColor::secondaryText);
    column->addWidget(m_phase);

    m_progress = new QProgressBar(m_progressBlock);
    m_progress->setObjectName(QStringLiteral("scanProgressIndicator"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(12);
    column->addWidget(m_progress);

    m_path = new QBMiddleElidedLabel(QString(), 1, m_progressBlock);
    m_path->setObjectName(QStringLiteral("scanPath"));
    m_path->setFont(QBFont::caption2());
    m_path->setTextInteractionFlags(Qt::NoTextInteraction);
    QBPaint::followTextColor(m_path, [] { return QBColor::withOpacity(QBColor::secondaryText(), 0.7); });
    column->addWidget(m_path);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    m_pauseResume = new QPushButton(m_progressBlock);
    m_pauseResume->setObjectName(QStringLiteral("pauseResumeButton"));
    // One width for both of its words, so the button does not jump as it
    // toggles; wider with larger text.
    const QFontMetrics captionMetrics(QBFont::caption());
    // With "Resume" 44 wide, 44 + 24 = 68 and the floor of 72 holds; at 60 wide the button becomes
    // 84.
    m_pauseResume->setFixedWidth(std::max({72, captionMetrics.horizontalAdvance(QStringLiteral("Pause")) + 24,
                                           captionMetrics.horizontalAdvance(QStringLiteral("Resume")) + 24}));
    m_pauseResume->setAutoDefault(false);
    m_stop = new QPushButton(QStringLiteral("Stop"), m_progressBlock);
    m_stop->setObjectName(QStringLiteral("stopScanButton"));
    m_stop->setFixedWidth(std::max(56, captionMetrics.horizontalAdvance(QStringLiteral("Stop")) + 24));
    m_stop->setAutoDefault(false);
    for (QPushButton *button : {m_pauseResume, m_stop})
        button->setFont(QBFont::caption());
    // Stop ends the scan: drawn as a destructive command (readable and
    // plainly enabled in both schemes), again when the scheme changes.
    auto styleStop = [this] { QBButtonStyle::destructive(m_stop, 5, QStringLiteral("1px 6px")); };
    styleStop();
    connect(&QBAppearance::instance(), &QBAppearance::changed, m_stop, styleStop);
    connect(m_pauseResume, &QPushButton::clicked, this, [this] {
        // Asks the service at the click rather than the button's word, so the call fits the state
        // even if the text lags behind.
        if (m_scan->isPaused())
            m_scan->resume();
        else
            m_scan->pause();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_scan->stop(); });
    controls->addWidget(m_pauseResume);
    controls->addWidget(m_stop);
    controls->addStretch(1);
    column->addLayout(controls);
    // Never lower than its lines: a squeezed block cuts the path line's
    // descent (the underscores of __pycache__) away.
    m_progressBlock->setFixedHeight(std::max(m_progressBlock->minimumHeight(), column->minimumSize().height()));
    return m_progressBlock;
}

// Defined in this file, where DiskStatsModel is complete, as deleting the model behind m_shown
// requires.
DiskStatsPanel::~DiskStatsPanel() = default;

void DiskStatsPanel::refresh()
{
    const DiskStatsModel model = DiskStatsModel::make(inputsOf(*m_scan));
    if (m_shown && *m_shown == model)
        return;
    // These are the three fields renderStats() reads; a field it starts to use must be added.
    // During a scan the path and byte count change often, and this spares a rebuild of the rows
    // each time.
    const bool statsChanged = !m_shown || m_shown->rows != model.rows || m_shown->showsProgress != model.showsProgress
                           || m_shown->reclaimNote != model.reclaimNote;
    const bool symbolsChanged = !m_shown || m_shown->scanButtonSymbol != model.scanButtonSymbol;
    // Replaced only after the comparisons above, which need the old model.
    m_shown = std::make_unique<DiskStatsModel>(model);
    m_ring->setFraction(model.ringFraction);
    m_volumeName->setText(model.volumeName);
    m_free->setText(model.freeText);
    setTextColor(m_free, model.freeColor);
    m_capacity->setText(model.capacityText);
    m_refresh->setEnabled(model.refreshEnabled);
    if (symbolsChanged) {
        m_refresh->setIcon(QBSymbols::icon(QStringLiteral("gauge.with.needle"), QBColor::secondaryText()));
        m_scanButton->setIcon(QBSymbols::icon(model.scanButtonSymbol, Qt::white));
    }

    m_scanButton->setVisible(!model.showsProgress);
    m_scanButton->setText(model.scanButtonTitle);
    m_scanButton->setProperty("symbolName", model.scanButtonSymbol);
    m_scanButton->setToolTip(model.scanButtonTooltip);

    m_outcome->setText(model.outcomeNote.value_or(QString()));
    m_outcome->setVisible(model.outcomeNote.has_value());
    m_progressBlock->setVisible(model.showsProgress);
    m_statusSymbol->setSymbol(model.statusSymbol, model.statusColor);
    m_statusSymbol->setVariableColorActive(model.statusSymbolAnimated);
    m_statusText->setText(model.statusText);
    setTextColor(m_statusText, model.statusColor);
    m_bytesSeen->setText(model.bytesSeenText);
    m_phase->setText(model.phase);
    // The paused state is read from the service, but a change of it also alters statusText, so the
    // equality test above does not swallow it. Range 0 to 0 makes the bar a moving busy indicator;
    // 0 to 1 at value 0 is an empty bar at rest.
    if (m_scan->isPaused()) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
    } else {
        m_progress->setRange(0, 0);
    }
    QPalette bar = m_progress->palette();
    bar.setColor(QPalette::Highlight, model.statusColor);
    m_progress->setPalette(bar);
    m_path->setFullText(model.path);
    // The button's own text serves as the memory of the state: it is restyled only when the word
    // changes, not at each progress report. A new button has no text, so the first call gets
    // through.
    if (m_pauseResume->text() != model.pauseResumeTitle) {
        m_pauseResume->setText(model.pauseResumeTitle);
        // Resume is the way on: drawn as the prominent button.
        if (m_scan->isPaused())
            QBButtonStyle::prominent(m_pauseResume, 5, QStringLiteral("2px 8px"));
        else
            m_pauseResume->setStyleSheet(QString());
    }
    if (statsChanged)
        renderStats(model);
}

// Rebuilds the rows from nothing, so the widgets of the last call are gone afterwards and pointers
// to them must not be kept. The grid is filled in order: real rows, hidden placeholders, then the
// Trash note.
void DiskStatsPanel::renderStats(const DiskStatsModel &model)
{
    // takeAt() hands over the item but leaves its widget alive under m_stats, so both are deleted
    // here, the widget first because it is reached through the item. A link row takes its two
    // labels with it.
    while (QLayoutItem *item = m_statsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int line = 0;
    for (const DiskStatsModel::StatRow &stat : model.rows) {
        auto *label = plainLabel(QStringLiteral("statLabel_") + stat.id, QBFont::caption(), m_stats);
        label->setText(stat.label);
        // In the narrowest sidebar a long name ("Reserved for the system")
        // takes a second line rather than run under its value.
        label->setWordWrap(true);
        QBPaint::followTextColor(label, QBColor::secondaryText);
        auto *value = plainLabel(QStringLiteral("statValue_") + stat.id, weighted(QBTextStyle::caption, QFont::DemiBold),
                                 m_stats);
        value->setText(stat.value);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextColor(value, stat.color);
        if (stat.isLink) {
            // The whole row is the link to Recently Reclaimed.
            auto *link = new RowButton(m_stats);
            link->setObjectName(QStringLiteral("deletedLink"));
            link->setCursor(Qt::PointingHandCursor);
            link->setToolTip(DiskStatsModel::deletedTooltip);
            link->setAccessibleName(stat.label + QLatin1Char(' ') + stat.value);
            auto *row = new QHBoxLayout(link);
            row->setContentsMargins(0, 0, 0, 0);
            label->setParent(link);
            value->setParent(link);
            // A button's children would take its button-text role.
            label->setForegroundRole(QPalette::WindowText);
            value->setForegroundRole(QPalette::WindowText);
            // Mouse events fall through the labels to the button beneath, so the whole row, text
            // included, acts as one button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            value->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(label, 1);
            row->addWidget(value);
            connect(link, &QAbstractButton::clicked, this, [this] {
                if (m_onShowRecentlyReclaimed)
                    m_onShowRecentlyReclaimed();
            });
            m_statsLayout->addWidget(link, line, 0, 1, 2);
        } else {
            m_statsLayout->addWidget(label, line, 0);
            m_statsLayout->addWidget(value, line, 1);
        }
        ++line;
    }
    // The lines a reclaim makes come or go (Safe reclaim, Review and Matched
    // shrink to nothing, the Trash fills, the Deleted line and its Trash note
    // appear) keep their room once a scan's figures are shown, so the
    // sidebar's rows below never move under the pointer. Before a scan only
    // the Deleted line's room is kept.
    const auto keepRoom = [](QWidget *room) {
        // A hidden widget normally gives up its space in a layout; this policy makes it keep the
        // space. The explicit hide() matters too, as the layout shows a new child that nobody has
        // hidden.
        QSizePolicy keep = room->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        room->setSizePolicy(keep);
        room->hide();
    };
    const auto shown = [&model](const char *id) {
        return std::any_of(model.rows.begin(), model.rows.end(),
                           [id](const auto &row) { return row.id == QLatin1String(id); });
    };
    static const char *const comingAndGoing[] = {"safe", "review", "matched", "trash", "deleted"};
    // The Trash row is left out of this test: its bytes come from the volume, so it can be there
    // before a scan.
    const bool figuresShown = shown("safe") || shown("review") || shown("matched") || shown("deleted");
    for (const char *id : comingAndGoing) {
        // Once figures show, each id takes one grid row, real or placeholder. After a scan with
        // only safe and review rows, matched, trash and deleted get placeholders; with none of the
        // figures, only deleted does; during a scan, none.
        if (model.showsProgress || shown(id) || (!figuresShown && QLatin1String(id) != QLatin1String("deleted")))
            continue;
        auto *room = plainLabel(QLatin1String(id) + QStringLiteral("Room"), QBFont::caption(), m_stats);
        room->setText(QStringLiteral("Deleted"));
        keepRoom(room);
        m_statsLayout->addWidget(room, line++, 0, 1, 2);
    }
    if (model.showsProgress)
        return;
    auto *note = plainLabel(QStringLiteral("reclaimNote"), QBFont::caption2(), m_stats);
    // The hidden note carries the same wording as the real one, so it reserves the right height,
    // wrapped lines included.
    note->setText(model.reclaimNote.value_or(DiskStatsModel::kReclaimNote));
    note->setWordWrap(true);
    QBPaint::followTextColor(note, QBColor::secondaryText);
    if (!model.reclaimNote)
        keepRoom(note);
    m_statsLayout->addWidget(note, line, 0, 1, 2);
}

void DiskStatsPanel::paintEvent(QPaintEvent *)
{
    // The card is drawn once per size and scheme: its shadow takes many
    // layers, and a scan's progress repaints parts of the panel many times a
    // second.
    const qreal ratio = devicePixelRatioF();
    // Sizes are compared in device pixels: 200 x 300 at ratio 2 needs a 400 x 600 pixmap, so a
    // move to another screen density redraws the card as well.
    if (m_card.isNull() || m_card.size() != size() * ratio) {
        m_card = QPixmap(size() * ratio);
        m_card.setDevicePixelRatio(ratio);
        // A new pixmap starts with undefined content; once cleared, the corners and the shadow
        // blend with what lies behind.
        m_card.fill(Qt::transparent);
        QPainter painter(&m_card);
        painter.setRenderHint(QPainter::Antialiasing);
        // Leaves 1 pixel at the top and sides and 3 below for the shadow: 200 x 300 gives a card
        // of 198 x 296.
        const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -3);
        QBPaint::dropShadow(&painter, card, 14, 0.05, 6, 2);
        QLinearGradient gradient(card.topLeft(), card.bottomRight());
        gradient.setColorAt(0, QBColor::withOpacity(QBColor::accent(), 0.12));
        gradient.setColorAt(1, QBColor::withOpacity(QBColor::controlBackground(), 0.95));
        painter.fillPath(QBPaint::roundedRect(card, 14), QBColor::controlBackground());
        painter.fillPath(QBPaint::roundedRect(card, 14), gradient);
        QBPaint::strokeInside(&painter, card, 14, QBColor::withOpacity(QBColor::accent(), 0.18), 1);
    }
    // The painter on m_card has gone out of scope by now, so the pixmap is finished before it is
    // drawn.
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_card);
}
