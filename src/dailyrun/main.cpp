/*
 * Hands the command line to DailyRunMain and returns its exit code.
 */
#include "dailyrun/simulate.h"

int main(int argc, char** argv) {
  return dailyrun::DailyRunMain(argc, argv);
}
