/*
 * Hands the process arguments to runSweepstead() and returns its exit status.
 */
#include "app/AppShell.h"

int main(int argc, char **argv) { return runSweepstead(argc, argv); }
