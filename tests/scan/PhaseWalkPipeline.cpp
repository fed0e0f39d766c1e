/*
 * Sets each listed phase on the service in turn, offering a pause after every one but "Done".
 */
#include "PhaseWalkPipeline.h"

ScanPipeline phaseWalkPipeline()
{
    return [](ScanRun &run, const ScanInputs &) {
        for (const QString &phase : ScanPhases::all()) {
            run.apply([phase](ScanService &s) { s.setPhase(phase); });
            if (phase != QLatin1String("Done"))
                run.waitIfPaused();
        }
    };
}
