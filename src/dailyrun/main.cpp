/*
 * Passes the day's run and help text to the shared dry-run entry point, whose result becomes the
 * exit code.
 */
#include "dailyrun/day.h"
#include "empire/dry_run.h"

int main(int argc, char** argv) {
  return empire::DryRunnableMain(argc, argv, dailyrun::kDailyRunHelp, dailyrun::RunDailyRun);
}
