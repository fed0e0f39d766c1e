/*
 * Builds one panel per kind of file, each with an age and a size stepper, and moves values between
 * the widgets, the working copy m_model and the scan service. A stepper edit changes m_model alone
 * until applyThresholds() hands the copy over, while the show-all switch goes to the service at
 * once. Each show replaces the copy's preferences with the service's, and render() then writes the
 * copy into the widgets.
 */
#include "views/settings/SettingsPersonalFilesPane.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPanel.h"
#include "design/QBSymbolLabel.h"
#include "scan/ScanService.h"
#include "views/settings/SettingsForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox *stepper(const SettingsPersonalFilesModel::Stepper &shape, const QString &suffix, const QString &name,
                  QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range has to be in place before render() sets a value, since QSpinBox clamps to it: a
    // new spin box only accepts 0 to 99.
    box->setRange(shape.minimum, shape.maximum);
    box->setSingleStep(shape.step);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(120);
    return box;
}

QWidget *kindHeader(const SettingsPersonalFilesModel::KindSection &section, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The symbol takes its size from the title's font, so the two keep matching when that font
    // changes.
    row->addWidget(new QBSymbolLabel(section.symbol, QBColor::secondaryText(), QBFont::panelTitle().pointSizeF(), header));
    auto *title = new QLabel(section.title, header);
    title->setFont(QBFont::panelTitle());
    row->addWidget(title);
    row->addStretch(1);
    return header;
}
} // namespace

SettingsPersonalFilesPane::SettingsPersonalFilesPane(ScanService &scan, QWidget *parent)
    : QWidget(parent), m_scan(scan)
{
    setObjectName(QStringLiteral("settingsPersonalFilesPane"));
    QVBoxLayout *column = SettingsForm::makeScrollingColumn(this);

    auto *ageFilter = SettingsForm::section(QStringLiteral("Age filter"), this);
    m_showAll = new QCheckBox(QStringLiteral("Show all files (not only old)"), ageFilter);
    m_showAll->setObjectName(QStringLiteral("showAllFiles"));
    ageFilter->addContent(m_showAll);
    ageFilter->addContent(SettingsForm::caption(
        QStringLiteral("Off = only files older than the age below. On = every file above the size floor — recent "
                       "Downloads can still be trash."),
        ageFilter));
    column->addWidget(ageFilter);
    // toggled also fires when code changes the box, so render() has to block it or a mere redraw
    // would write to the service.
    connect(m_showAll, &QCheckBox::toggled, this, [this](bool on) {
        m_model.unusedPrefs.showAllFiles = on;
        applyShowAllFiles(on);
    });

    // Each pass registers both steppers under the kind's number. render() walks the same
    // sections() and uses what it finds without a null check, so a section left out of either hash
    // would crash there.
    for (const auto &kind : SettingsPersonalFilesModel::sections()) {
        auto *panel = SettingsForm::section(QString(), this);
        const QString key = rawValue(kind.kind);
        panel->setObjectName(QStringLiteral("kindSection_") + key);
        panel->addContent(kindHeader(kind, panel));
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignLeft);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        auto *age = stepper(kind.age, QStringLiteral(" days"), QStringLiteral("age_") + key, panel);
        auto *size = stepper(kind.minSize, QStringLiteral(" MB"), QStringLiteral("minSize_") + key, panel);
        form->addRow(QStringLiteral("Older than"), age);
        form->addRow(QStringLiteral("Min size"), size);
        panel->contentLayout()->addLayout(form);
        m_ages.insert(int(kind.kind), age);
        m_sizes.insert(int(kind.kind), size);
        // The handlers run long after the loop has ended, so they capture this copy of the kind
        // and not the loop's reference.
        const UnusedFileKind which = kind.kind;
        connect(age, &QSpinBox::valueChanged, this, [this, which](int days) { m_model.setAge(which, days); });
        connect(size, &QSpinBox::valueChanged, this, [this, which](int mb) { m_model.setMinSize(which, mb); });
        column->addWidget(panel);
    }

    auto *applySection = SettingsForm::section(QString(), this);
    applySection->addContent(SettingsForm::caption(
        QStringLiteral("Click Apply to save. Old/All and age take effect now; size floors apply on the next scan."),
        applySection));
    auto *apply = new QPushButton(QStringLiteral("Apply unused thresholds"), applySection);
    apply->setObjectName(QStringLiteral("applyUnusedThresholds"));
    applySection->contentLayout()->addWidget(apply, 0, Qt::AlignLeft);
    column->addWidget(applySection);
    column->addStretch(1);
    connect(apply, &QPushButton::clicked, this, &SettingsPersonalFilesPane::applyThresholds);
    // Shows the copy's initial values; the service's own come in with loadPreferences().
    render();
}

void SettingsPersonalFilesPane::loadPreferences()
{
    const UnusedFilePreferences loaded = m_scan.unusedPreferences();
    // Compared before the copy is overwritten, as afterwards both sides would be equal and the
    // change would go unnoticed.
    const bool switchChanged = loaded.showAllFiles != m_model.unusedPrefs.showAllFiles;
    m_model.unusedPrefs = loaded;
    render();
    // The switch's handler follows every change of the copy's switch, a
    // change made by loading included.
    if (switchChanged)
        applyShowAllFiles(loaded.showAllFiles);
}

// Starts from the pane's copy, unlike applyShowAllFiles(), which starts from the service's current
// value.
void SettingsPersonalFilesPane::applyThresholds() { m_scan.setUnusedPreferences(m_model.applied()); }

void SettingsPersonalFilesPane::applyShowAllFiles(bool showAll)
{
    // Onto the service's own value: edits of the steppers are not applied.
    m_scan.setUnusedPreferences(SettingsPersonalFilesModel::withShowAllFiles(m_scan.unusedPreferences(), showAll));
}

void SettingsPersonalFilesPane::showEvent(QShowEvent *event)
{
    // Loading before the base class handles the event lets the pane appear with current values.
    loadPreferences();
    QWidget::showEvent(event);
}

void SettingsPersonalFilesPane::render()
{
    const QSignalBlocker blockSwitch(m_showAll);
    m_showAll->setChecked(m_model.unusedPrefs.showAllFiles);
    for (const auto &kind : SettingsPersonalFilesModel::sections()) {
        QSpinBox *age = m_ages.value(int(kind.kind));
        QSpinBox *size = m_sizes.value(int(kind.kind));
        // Without the blockers, setValue would run the handlers that call setAge and setMinSize,
        // and a loaded value outside the stepper's range would be replaced in the copy by the
        // clamped one.
        const QSignalBlocker blockAge(age);
        const QSignalBlocker blockSize(size);
        age->setValue(m_model.age(kind.kind));
        size->setValue(m_model.minSize(kind.kind));
    }
}
