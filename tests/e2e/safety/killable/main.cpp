// The four engine programs as only the tests build them: one binary, the program named by its
// first argument, with the write countdown of the file layer armed from the environment, so
// that a test can end (or stop) a real run after any of its writes.
//   GRAX_TEST_KILL_AFTER_WRITES=n   SIGKILL once n files operations that write are done
//   GRAX_TEST_STOP_AFTER_WRITES=n   SIGSTOP there instead (the run goes on after SIGCONT)
//   GRAX_TEST_COUNT_WRITES=FILE     the number of such operations, written to FILE at the end
//   GRAX_TEST_LEASE_BREAK_MS=n      the lease-break time the run counts with, in milliseconds
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dailyrun/day.h"
#include "empire/dry_run.h"
#include "foundation/frame.h"
#include "install/installer.h"
#include "platform/dos_files.h"
#include "platform/file_leases.h"
#include "turnreset/turn_reset.h"
#include "uninstall/uninstaller.h"

namespace {

void Kill() {
  std::raise(SIGKILL);
}

void Stop() {
  std::raise(SIGSTOP);
}

long Count(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

int Run(std::string_view program, int argc, char** argv) {
  if (program == "graxinst") {
    return empire::DryRunnableMain(argc, argv, install::kInstallerHelp, install::RunInstaller);
  }
  if (program == "graxunin") {
    return empire::DryRunnableMain(argc, argv, uninstall::kUninstallerHelp,
                                   uninstall::RunUninstaller);
  }
  if (program == "graxians") {
    return empire::DryRunnableMain(argc, argv, dailyrun::kDailyRunHelp, dailyrun::RunDailyRun);
  }
  if (program == "graxturn") {
    return foundation::EngineMain(argc, argv, turnreset::kTurnResetHelp, turnreset::RunTurnReset);
  }
  std::fprintf(stderr, "killable: no program '%.*s'\n", static_cast<int>(program.size()),
               program.data());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (const long n = Count("GRAX_TEST_KILL_AFTER_WRITES"); n > 0) {
    platform::CallAfterWrites(n, Kill);
  } else if (const long m = Count("GRAX_TEST_STOP_AFTER_WRITES"); m > 0) {
    platform::CallAfterWrites(m, Stop);
  }
  if (const char* ms = std::getenv("GRAX_TEST_LEASE_BREAK_MS")) {
    platform::SetLeaseBreakTimeForTests(std::chrono::milliseconds(std::strtol(ms, nullptr, 10)));
  }
  const int code = Run(argv[1], argc - 1, argv + 1);
  if (const char* file = std::getenv("GRAX_TEST_COUNT_WRITES")) {
    if (std::FILE* f = std::fopen(file, "w")) {
      std::fprintf(f, "%lld\n", static_cast<long long>(platform::WritesDone()));
      std::fclose(f);
    }
  }
  return code;
}
