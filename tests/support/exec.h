#pragma once
// Starts a built program of build/bin the way the tests need it: in a directory, with only the
// environment given, standard input from /dev/null (or a file, a pipe fed a text, or the
// test's own), standard output into a file (or onto /dev/full, or into a pipe nobody reads),
// standard error into a file or with the output, and a watchdog against a run that hangs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct Launch {
  std::filesystem::path dir = {};
  std::string program = {};  // a program of build/bin
  std::vector<std::string> args = {};
  std::vector<std::string> env = {};  // NAME=VALUE, the whole environment

  enum class In { Null, File, Pipe, Inherit } in = In::Null;
  std::filesystem::path inFile = {};  // In::File
  std::string input = {};             // In::Pipe: written, then the pipe is closed; small

  enum class Out { File, Full, ClosedPipe } outTo = Out::File;
  std::filesystem::path out = {};  // Out::File
  std::filesystem::path err = {};  // empty: with the output

  unsigned watchdog = 0;  // seconds; SIGALRM ends a run that takes longer (kept across exec)
  // Called in the new process just before the program starts; false ends it with 125.
  std::function<bool()> beforeExec = {};
};

// How a run ended: its exit code (-1 when a signal ended it) and the signal.
struct Ended {
  int code = -1;
  int signal = 0;
};

// The started process; -1 when it could not be started.
inline pid_t StartBuilt(const Launch& l) {
  std::vector<std::string> argStrings = {std::string(GRAX_BIN_DIR) + "/" + l.program};
  argStrings.insert(argStrings.end(), l.args.begin(), l.args.end());
  std::vector<std::string> envStrings = l.env;
  std::vector<char*> argv, envp;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
  if (l.in == Launch::In::Pipe && ::pipe(inPipe) != 0) return -1;
  if (l.outTo == Launch::Out::ClosedPipe) {
    if (::pipe(outPipe) != 0) return -1;
    ::close(outPipe[0]);
  }
  const std::string out = l.out.string(), err = l.err.string(), inFile = l.inFile.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(l.dir.c_str()) != 0) ::_exit(126);
    int in = -1;
    switch (l.in) {
      case Launch::In::Null:
        in = ::open("/dev/null", O_RDONLY);
        break;
      case Launch::In::File:
        in = ::open(inFile.c_str(), O_RDONLY);
        break;
      case Launch::In::Pipe:
        ::close(inPipe[1]);
        in = inPipe[0];
        break;
      case Launch::In::Inherit:
        break;
    }
    if (l.in != Launch::In::Inherit && (in < 0 || ::dup2(in, 0) < 0)) ::_exit(126);
    int o = -1;
    switch (l.outTo) {
      case Launch::Out::File:
        o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
      case Launch::Out::Full:
        o = ::open("/dev/full", O_WRONLY);
        break;
      case Launch::Out::ClosedPipe:
        o = outPipe[1];
        break;
    }
    if (o < 0 || ::dup2(o, 1) < 0) ::_exit(126);
    const int e = err.empty() ? 1 : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (e < 0 || ::dup2(e, 2) < 0) ::_exit(126);
    if (l.beforeExec && !l.beforeExec()) ::_exit(125);
    if (l.watchdog != 0) ::alarm(l.watchdog);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (l.in == Launch::In::Pipe) {
    ::close(inPipe[0]);
    if (pid > 0 && !l.input.empty()) {
      const ssize_t written = ::write(inPipe[1], l.input.data(), l.input.size());
      (void)written;  // a program that ends before reading it closes the pipe
    }
    ::close(inPipe[1]);
  }
  if (l.outTo == Launch::Out::ClosedPipe) ::close(outPipe[1]);
  return pid;
}

inline Ended WaitBuilt(pid_t pid) {
  Ended e;
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return e;
  e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return e;
}

inline Ended RunBuilt(const Launch& l) {
  return WaitBuilt(StartBuilt(l));
}

// A run as a sysop's cron makes it: the exit code, -1 when it did not exit.
inline int ExecBuilt(const std::filesystem::path& dir, const std::string& program,
                     const std::vector<std::string>& args, std::vector<std::string> env,
                     const std::filesystem::path& out, const std::filesystem::path& err = {}) {
  return RunBuilt({.dir = dir,
                   .program = program,
                   .args = args,
                   .env = std::move(env),
                   .out = out,
                   .err = err})
      .code;
}

}  // namespace fixture
