#include "dailyrun/day.h"
#include "foundation/frame.h"

int main(int argc, char** argv) {
  return foundation::EngineMain(argc, argv, dailyrun::kDailyRunHelp, dailyrun::RunDailyRun);
}
