/*
 * Assembles the settings tabs in a fixed order and passes the scan service to the panes that work
 * with it. The Folders pane's request for help is forwarded as this class's own signal, so a
 * listener can connect here without knowing the pane.
 */
#include "views/settings/SettingsView.h"

#include "design/QBColor.h"
#include "design/QBSymbols.h"
#include "views/settings/SettingsAboutPane.h"
#include "views/settings/SettingsFoldersPane.h"
#include "views/settings/SettingsPersonalFilesPane.h"
#include "views/settings/SettingsScanPane.h"

SettingsView::SettingsView(ScanService &scan, QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("settingsView"));
    setFixedSize(fixedWidth, fixedHeight);
    setDocumentMode(true);
    const QColor tint = QBColor::primaryText();
    addTab(new SettingsScanPane(scan, this), QBSymbols::icon(QStringLiteral("magnifyingglass"), tint),
           QStringLiteral("Scan"));
    addTab(new SettingsPersonalFilesPane(scan, this), QBSymbols::icon(QStringLiteral("doc.on.doc"), tint),
           QStringLiteral("Personal files"));
    // Kept in a member, unlike the other panes, because foldersPane() hands it out and its signal
    // is connected below.
    m_folders = new SettingsFoldersPane(scan, this);
    addTab(m_folders, QBSymbols::icon(QStringLiteral("folder"), tint), QStringLiteral("Folders"));
    addTab(new SettingsAboutPane(this), QBSymbols::icon(QStringLiteral("info.circle"), tint), QStringLiteral("About"));
    setCurrentIndex(0);
    connect(m_folders, &SettingsFoldersPane::fullDiskAccessHelpRequested, this,
            &SettingsView::fullDiskAccessHelpRequested);
}
