// GRAXIANS.DAT as any bytes: the reader gives a home sector and a corporation (or stops the
// program as it does for a file it cannot read) without a fault, and the two numbers the
// installer writes are read back as written.
#include <cstring>

#include "empire/state_file.h"
#include "foundation/console.h"
#include "fuzz_check.h"
#include "platform/exit.h"
#include "platform/output.h"
#include "support/temp_dir.h"

namespace {

bool Read(const fixture::TempDir& dir, empire::EmpireState& state) {
  platform::StringOutput screen;
  foundation::Console console(screen, {foundation::ConsoleMode::Plain, false, true});
  try {
    state = empire::ReadEmpireState(dir.Path(), console);
  } catch (const platform::ProgramExit& stop) {
    FUZZ_CHECK(stop.code == 1);
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fixture::TempDir dir;
  empire::EmpireState state;
  dir.Write(empire::kStateFileName, fuzz::Text(data, size));
  Read(dir, state);

  empire::EmpireState written;
  if (size >= 4) {
    std::memcpy(&written.HomeSector, data, 2);
    std::memcpy(&written.Corp, data + 2, 2);
  }
  dir.Write(empire::kStateFileName, empire::EmpireStateText(written));
  FUZZ_CHECK(Read(dir, state));
  FUZZ_CHECK(state.HomeSector == written.HomeSector && state.Corp == written.Corp);
  return 0;
}
