#pragma once
#include "model/Finding.h"
#include "model/Project.h"
#include "platform/Cancel.h"

#include <QList>

// The size estimates of conda's clean command.
namespace CondaEstimates {

// A reclaim command running "clean" through conda, mamba or micromamba.
bool isCondaCleanFinding(const Finding &finding);

// The conda clean findings rewritten with the dry-run estimate of the conda
// or mamba installed near each; other findings pass unchanged. One dry run
// per installation; no conda or a failed run gives 0. Runs the tools: call
// it on a worker thread. Nothing found inside a discovered project is run.
QList<Finding> applyCondaCleanEstimates(const QList<Finding> &findings, const QList<Project> &projects,
                                        const CancelToken &cancel = CancelToken::never());

} // namespace CondaEstimates
