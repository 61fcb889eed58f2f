#pragma once
// Runs a built program as a sysop would from cron: in `dir`, standard input from /dev/null,
// only the environment given, standard output into `out` and standard error into `err`
// (into `out` as well when `err` is empty). Returns the exit code, -1 when it did not exit.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

inline int ExecBuilt(const std::filesystem::path& dir, const std::string& program,
                     const std::vector<std::string>& args, std::vector<std::string> env,
                     const std::filesystem::path& out, const std::filesystem::path& err = {}) {
  std::vector<std::string> argStrings = {std::string(GRAX_BIN_DIR) + "/" + program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) ::_exit(126);
    if (!std::freopen(out.c_str(), "wb", stdout)) ::_exit(126);
    if (err.empty()) {
      if (::dup2(1, 2) < 0) ::_exit(126);
    } else if (!std::freopen(err.c_str(), "wb", stderr)) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fixture
