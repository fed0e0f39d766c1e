#pragma once
#include "views/panes/tools/ToolEntryPresenter.h"

#include <QScrollArea>

// The detail of one version manager: header, status and paths, the Remove
// panel of an orphan, the projects and pins that need it, its installed
// versions with their controls, and "Reveal data in Finder". It only
// displays and calls back; reveals go to the desktop shell.
class ToolEntryDetail : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int maximumColumnWidth = 560;

    ToolEntryDetail(const ToolInventoryEntry &entry, const ToolEntryPresenter::EntryFacts &facts,
                    ToolEntryPresenter::Callbacks callbacks, QWidget *parent = nullptr);

    const ToolInventoryEntry &entry() const { return m_entry; }
    const ToolEntryPresenter::EntryFacts &facts() const { return m_facts; }

private:
    QWidget *buildStatus(const ToolEntryPresenter::DetailPlan &plan, QWidget *parent);
    QWidget *buildRemove(const ToolEntryPresenter::DetailPlan &plan, QWidget *parent);
    QWidget *buildProjects(const ToolEntryPresenter::DetailPlan &plan, QWidget *parent);
    QWidget *buildPins(const ToolEntryPresenter::DetailPlan &plan, QWidget *parent);
    QWidget *buildVersions(const ToolEntryPresenter::DetailPlan &plan, QWidget *parent);
    QWidget *buildRuntime(int index, const ToolEntryPresenter::RuntimePlan &line, QWidget *parent);

    ToolInventoryEntry m_entry;
    ToolEntryPresenter::EntryFacts m_facts;
    ToolEntryPresenter::Callbacks m_callbacks;
};
