/*
 * Answers both paths from one string macro fixed at compile time.
 */
#include "support/TestData.h"

QString testDataFolder()
{
    return QStringLiteral(SWEEPSTEAD_SOURCE_DIR "/tests/data");
}

QString sourceFolder()
{
    return QStringLiteral(SWEEPSTEAD_SOURCE_DIR);
}
