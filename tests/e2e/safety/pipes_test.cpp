// A module file that is a pipe (made by mistake, or by another program) must not hold a
// program for ever, holding its locks so that every later night is refused: each program
// meets each module file as a pipe, ends at once as it does for a file that cannot be opened,
// and leaves the pipe as it was. A missing parameter file is a failure as well.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/safety/game.h"

namespace {

namespace fs = std::filesystem;
using safety::Game;
using safety::Options;
using safety::Result;
using safety::Why;

class Pipes : public safety::InstalledGameTest<Pipes> {};

enum class After { Pipe, File, Gone };

// What each program makes of each module file as a pipe: the code it ends with, the one of a
// file that cannot be read or written there. An unreadable GRAXIANS.INI leaves the built-in
// settings, whose game directory is the module's own: no TWCFIG.DAT there (1). A log that
// cannot be written leaves the work done (96). A module file written whole replaces the pipe
// by a file without writing into it; graxunin deletes the module files, readable or not.
TEST_F(Pipes, NoProgramWaitsAtAPipe) {
  const struct {
    const char* program;
    const char* file;
    int code;
    After after = After::Pipe;
  } cases[] = {
      {"graxinst", "GRAXIANS.INI", 1},
      {"graxinst", "GRAXIANS.DAT", 0, After::File},
      {"graxinst", "GRAXIANS.UI", 1},  // "Uninstall file: GRAXIANS.UI found."
      {"graxinst", "FEDSPACE.DAT", 1},
      {"graxinst", "0&9PORTS.DAT", 0, After::File},
      {"graxinst", "GRAXIANS.LOG", 96},
      {"graxians", "GRAXIANS.INI", 1},
      {"graxians", "GRAXIANS.DAT", 1},
      {"graxians", "GRAXIANS.UI", 0},  // no sector converted: its old name could not be kept
      {"graxians", "FEDSPACE.DAT", 99},
      {"graxians", "0&9PORTS.DAT", 0, After::File},
      {"graxians", "GRAXIANS.LOG", 96},
      {"graxunin", "GRAXIANS.INI", 1},
      {"graxunin", "GRAXIANS.DAT", 1},
      {"graxunin", "GRAXIANS.UI", 0, After::Gone},  // the names cannot be restored, and said
      {"graxunin", "FEDSPACE.DAT", 0, After::Gone},
      {"graxunin", "0&9PORTS.DAT", 0, After::Gone},
      {"graxunin", "GRAXIANS.LOG", 96, After::Pipe},
      {"graxturn", "GRAXIANS.INI", 1},
      {"graxturn", "GRAXIANS.DAT", 0},
      {"graxturn", "GRAXIANS.UI", 0},
      {"graxturn", "FEDSPACE.DAT", 0},
      {"graxturn", "0&9PORTS.DAT", 0},
      {"graxturn", "GRAXIANS.LOG", 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " with " + c.file + " a pipe");
    Game game(std::string(c.program) == "graxinst" ? *fresh_ : *installed_);
    const fs::path pipe = game.Module() / c.file;
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Options o;
    o.watchdog = 20;
    const Result r = safety::Run(game.Module(), c.program, o);
    EXPECT_EQ(r.signal, 0) << Why(r);
    EXPECT_EQ(r.code, c.code) << Why(r);
    if (std::string(c.file) == "GRAXIANS.INI") {
      EXPECT_NE(r.out.find("Error reading GRAXIANS.INI; Re-run Config Program..."),
                std::string::npos)
          << r.out;
    }
    const fs::file_status st = fs::symlink_status(pipe);
    const After after = fs::is_fifo(st)           ? After::Pipe
                        : fs::is_regular_file(st) ? After::File
                                                  : After::Gone;
    EXPECT_EQ(after, c.after);
  }
}

// graxunin and graxturn do nothing without their parameter file: a failure, said on stderr,
// also under -q.
TEST_F(Pipes, AMissingParameterFileEndsWith1) {
  for (const char* program : {"graxunin", "graxturn"}) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(program) + (quiet ? " -q" : ""));
      Game game(*installed_);
      const fixture::Universe before = game.Read();
      Options o;
      if (quiet) o.args.push_back("-q");
      o.args.push_back("@missing.txt");
      const Result r = safety::Run(game.Module(), program, o);
      EXPECT_EQ(r.code, 1) << Why(r);
      EXPECT_EQ(r.err, "Error opening parameter file: missing.txt.\n");
      EXPECT_TRUE(game.Has("GRAXIANS.DAT"));
      EXPECT_TRUE(game.Read().users == before.users);  // graxunin took nothing out
    }
  }
}

}  // namespace
