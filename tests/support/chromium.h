#pragma once
// Headless Chromium (Debian's chromium) on a local file: its DOM, a screenshot, and what it
// logged, with no network, a fresh profile each time and a time limit.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace fixture {

inline constexpr const char* kChromium = "/usr/bin/chromium";

struct BrowserRun {
  int code = -1;    // -1: it did not end in time, or was killed
  std::string out;  // --dump-dom: the DOM as HTML
  std::string log;  // standard error (console messages with --enable-logging)
};

// Runs chromium headless on `file` with `extra` arguments (--dump-dom, --screenshot=...).
inline BrowserRun RunChromium(const std::filesystem::path& file, std::vector<std::string> extra,
                              std::chrono::seconds limit = std::chrono::seconds(90)) {
  TempDir profile;
  std::vector<std::string> args = {kChromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--enable-logging=stderr",
                                   "--v=0",
                                   "--user-data-dir=" + profile.Path().string()};
  // Its sandbox refuses to start as root.
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("file://" + std::filesystem::absolute(file).string());
  const std::filesystem::path out = profile.Path() / "out", err = profile.Path() / "err";
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) {
      ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  BrowserRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);  // its own process group: the browser and its helpers
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run.out = ReadBytes(out);
  run.log = ReadBytes(err);
  return run;
}

}  // namespace fixture
