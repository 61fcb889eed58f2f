/*
 * Starts the report: adopts the environment's locale, wraps descriptors 1 and 2 as outputs, and
 * returns RunReport's exit code, or 1 when there is no clock.
 */
#include <clocale>
#include <filesystem>

#include "platform/terminal.h"
#include "report/graxreport.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  platform::FdOutput out(1);
  platform::FdOutput err(2);
  const auto clock = platform::ClockFromEnvironment();
  if (!clock) return 1;
  report::ReportContext ctx{
      std::filesystem::current_path(), {argv + 1, argv + argc}, out, err, *clock,
      platform::LocaleIsUtf8()};
  return report::RunReport(ctx);
}
