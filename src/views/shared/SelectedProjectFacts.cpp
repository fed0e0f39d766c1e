/*
 * Answers at once with what is known and leaves the disk to a worker: `answerFor` returns the
 * stored answer or starts a probe, and `answered` tells the pane to ask again. The round number
 * ties each probe to the question that started it.
 */
#include "views/shared/SelectedProjectFacts.h"

#include "design/QBIconCache.h"
#include "model/ProjectSearchRoots.h"
#include "platform/FutureThen.h"
#include "views/shared/SpaceBucketTrash.h"

#include <QtConcurrent/QtConcurrentRun>

SelectedProjectFacts::Answer SelectedProjectFacts::probe(const Project &project)
{
    Answer answer;
    ProjectProbes probes;
    answer.facts = probes.facts(project, ProjectSearchRoots::effective());
    answer.iconPath = QBIconCache::shared().projectIconPath(project);
    answer.trashAllowed = !SpaceBucketTrash::isRefusedByTrashGuard(project.rootPath);
    return answer;
}

SelectedProjectFacts::SelectedProjectFacts(QObject *parent) : QObject(parent), m_probe(&SelectedProjectFacts::probe) {}

SelectedProjectFacts::Answer SelectedProjectFacts::answerFor(const Project &project)
{
    if (m_answer && m_answer->facts.project == project)
        return *m_answer;
    // Asking again for the project already being probed starts no second worker.
    if (!m_asking || *m_asking != project) {
        m_asking = project;
        // Asking for A, then for B before A is in, gives rounds 1 and 2; A's answer then meets
        // round 2 and is dropped.
        const quint64 round = ++m_round;
        thenOn(QtConcurrent::run([probe = m_probe, project] { return probe(project); }), this,
               [this, round](const Answer &answer) {
                   if (round != m_round)
                       return; // another project was asked about since
                   m_asking.reset();
                   m_answer = answer;
                   emit answered();
               });
    }
    Answer known;
    known.facts.project = project;
    known.facts.isInsideFlutterSDK = project.pathLooksInsideFlutterSDK();
    return known;
}

void SelectedProjectFacts::clear()
{
    // Makes a probe still running stale, so it cannot bring back the answer cleared here.
    ++m_round;
    m_asking.reset();
    m_answer.reset();
}
