#pragma once
// Programs in a real terminal: tmux runs a command on a private server in a window of a given
// size, keys go in with send-keys and the screen comes back with capture-pane.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace fixture {

// A text as one word for sh, quotes and all.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct ShellResult {
  int status;
  std::string out;  // standard output and error
};

inline ShellResult Shell(const std::string& command) {
  ShellResult r{-1, {}};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

inline bool HaveTmux() {
  return Shell("command -v tmux").status == 0;
}

// One private tmux server, named `server`, with one window running a command. Its socket is
// in a directory of its own (TMUX_TMPDIR), removed with it: under TMPDIR, or under /tmp when
// TMPDIR is too long for the name of a socket.
class Tmux {
 public:
  explicit Tmux(std::string server = "grax") : server_(std::move(server)) {
    // A socket's name holds at most 107 bytes; tmux adds "/tmux-UID/" and the server's name.
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (base.string().size() > 60) base = "/tmp";
    std::string tmpl = (base / "grax-tmux-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) socketDir_ = tmpl;
  }
  ~Tmux() {
    Shell(Base() + " kill-server");
    std::error_code ec;
    if (!socketDir_.empty()) std::filesystem::remove_all(socketDir_, ec);
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  const std::filesystem::path& SocketDir() const { return socketDir_; }
  const std::string& Server() const { return server_; }

  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    const std::string cmd = Base() + " -f /dev/null new-session -d -x " + std::to_string(columns) +
                            " -y " + std::to_string(rows) +
                            " -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 " +
                            Quote(command);
    return Shell(cmd).status == 0;
  }

  std::string Screen() { return Shell(Base() + " capture-pane -p").out; }
  // The screen with its colours as escape sequences.
  std::string ColourScreen() { return Shell(Base() + " capture-pane -p -e").out; }

  // Polls the screen until it holds text (or, with present false, until it does not).
  bool WaitFor(const std::string& text, bool present = true,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if ((Screen().find(text) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Named keys (Down, F2, C-u, ...).
  void Keys(const std::string& keys) { Shell(Base() + " send-keys " + keys); }
  // Literal text.
  void Type(const std::string& text) { Shell(Base() + " send-keys -l " + Quote(text)); }

  void Resize(int columns, int rows) {
    Shell(Base() + " resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  int PanePid() { return std::atoi(Shell(Base() + " display -p '#{pane_pid}'").out.c_str()); }

 private:
  std::string Base() const {
    return "TMUX_TMPDIR=" + Quote(socketDir_.string()) + " tmux -L " + Quote(server_);
  }
  std::string server_;
  std::filesystem::path socketDir_;
};

}  // namespace fixture
