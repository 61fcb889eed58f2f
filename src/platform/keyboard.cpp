#include "platform/keyboard.h"

#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/country.h"

namespace platform {

namespace {

// The longest answer line taken from a file or pipe; the rest of a longer line is left.
constexpr std::size_t kMaxInputLine = 1024;

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsNamedExtended(int code) {
  return code == kKeyShiftTab || (code >= kKeyF1 && code <= kKeyF10) ||
         (code >= kKeyHome && code <= kKeyDel && code != 202 && code != 204 && code != 206);
}

KeyEvent Ordinary(int code) {
  KeyEvent e;
  e.code = code;
  return e;
}

KeyEvent Extended(int code, int modifier) {
  KeyEvent e;
  e.code = code;
  e.extended = true;
  // xterm modifier parameter: 1 + (shift 1 | alt 2 | ctrl 4).
  if (modifier > 1) {
    const int bits = modifier - 1;
    e.shift = (bits & 1) != 0;
    e.alt = (bits & 2) != 0;
    e.ctrl = (bits & 4) != 0;
  }
  return e;
}

// Numeric parameters of a control sequence ("1;5" -> {1, 5}); missing ones are 0.
std::vector<int> Params(std::string_view p) {
  std::vector<int> out{0};
  for (char c : p) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9' && out.back() < 10000) {
      out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

int Letter(char final) {
  switch (final) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
      return kKeyF1;
    case 'Q':
      return kKeyF2;
    case 'R':
      return kKeyF3;
    case 'S':
      return kKeyF4;
    default:
      return 0;
  }
}

int Tilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return kKeyHome;
    case 2:
      return kKeyIns;
    case 3:
      return kKeyDel;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPgUp;
    case 6:
      return kKeyPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kKeyF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kKeyF6 + (n - 17);
    default:
      return 0;
  }
}

constexpr std::size_t kMaxSequence = 32;

}  // namespace

KeyboardOptions ParseKeyboardSwitches(const std::vector<std::string>& args,
                                      KeyboardOptions options) {
  for (const std::string& arg : args) {
    const std::string a = AsciiUpper(arg);
    if (a.empty() || (a[0] != '-' && a[0] != '/')) continue;
    const std::string_view rest = std::string_view(a).substr(1);
    if (rest == "K") options.EnhancedKeyboard = false;
    if (rest == "NOIDLE") options.IdleRelease = false;
  }
  return options;
}

void KeyDecoder::Feed(unsigned char byte) {
  if (held_.empty()) {
    if (byte == 0x1B) {
      held_.push_back('\x1b');
    } else if (byte == 0x7F) {
      keys_.push_back(Ordinary(kKeyBackspace));
    } else if (byte != 0) {
      keys_.push_back(Ordinary(byte));
    }
    return;
  }
  const char c = static_cast<char>(byte);
  if (held_.size() == 1) {
    if (c == '[' || c == 'O') {
      held_.push_back(c);
      return;
    }
    // ESC and something else: the Esc key, then that byte on its own.
    held_.clear();
    keys_.push_back(Ordinary(kKeyEsc));
    Feed(byte);
    return;
  }
  // Linux console F1-F5: ESC [ [ A .. E.
  if (held_ == "\x1b[[") {
    held_.clear();
    if (c >= 'A' && c <= 'E') keys_.push_back(Extended(kKeyF1 + (c - 'A'), 0));
    return;
  }
  if (held_ == "\x1b[" && c == '[') {
    held_.push_back(c);
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {  // parameter and intermediate bytes
    if (held_.size() < kMaxSequence) held_.push_back(c);
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    held_.push_back(c);
    Finish();
    return;
  }
  // A control byte inside a sequence: the sequence is dropped, the byte stands for itself.
  held_.clear();
  Feed(byte);
}

void KeyDecoder::Finish() {
  const std::string seq = held_;
  held_.clear();
  if (seq.size() > kMaxSequence) return;
  const char final = seq.back();
  const std::string_view params = std::string_view(seq).substr(2, seq.size() - 3);
  const std::vector<int> p = Params(params);
  const int modifier = p.size() > 1 ? p[1] : 0;
  if (seq[1] == 'O') {
    // SS3: cursor keys in application mode, F1-F4, Home/End; some add a modifier digit.
    if (int code = Letter(final)) keys_.push_back(Extended(code, p[0]));
    return;
  }
  if (final == 'Z') {
    KeyEvent e = Extended(kKeyShiftTab, 0);
    e.shift = true;
    keys_.push_back(e);
    return;
  }
  if (final == '~') {
    if (int code = Tilde(p[0])) keys_.push_back(Extended(code, modifier));
    return;
  }
  if (int code = Letter(final)) keys_.push_back(Extended(code, modifier));
}

void KeyDecoder::Flush() {
  if (held_.empty()) return;
  // An unfinished sequence: the Esc key, then the bytes after it as typed.
  const std::string rest = held_.substr(1);
  held_.clear();
  keys_.push_back(Ordinary(kKeyEsc));
  for (char c : rest) keys_.push_back(Ordinary(static_cast<unsigned char>(c)));
}

KeyEvent KeyDecoder::Pop() {
  KeyEvent e = keys_.front();
  keys_.pop_front();
  return e;
}

std::vector<KeyEvent> DecodeKeys(std::string_view bytes) {
  KeyDecoder d;
  for (char c : bytes) d.Feed(static_cast<unsigned char>(c));
  d.Flush();
  std::vector<KeyEvent> out;
  while (d.HasKey()) out.push_back(d.Pop());
  return out;
}

int Keyboard::GetKey() {
  KeyEvent e;
  if (!NextKey(e)) {
    last_ = KeyEvent{};
    return kKeyEsc;
  }
  last_ = e;
  return e.code;
}

unsigned char Keyboard::UpcaseChar(unsigned char c) const {
  if (last_.extended) return c;
  return static_cast<unsigned char>(UpcaseTableChar(static_cast<char>(c)));
}

ScriptedKeyboard::ScriptedKeyboard(const std::vector<int>& keys) {
  for (int k : keys) Push(k);
}

void ScriptedKeyboard::Push(int key) {
  KeyEvent e;
  e.code = key;
  e.extended = IsNamedExtended(key);
  e.shift = key == kKeyShiftTab;
  keys_.push_back(e);
}

void ScriptedKeyboard::Push(const KeyEvent& event) {
  keys_.push_back(event);
}

void ScriptedKeyboard::PushBytes(std::string_view bytes) {
  for (const KeyEvent& e : DecodeKeys(bytes)) keys_.push_back(e);
}

bool ScriptedKeyboard::NextKey(KeyEvent& event) {
  if (keys_.empty()) return false;
  event = keys_.front();
  keys_.pop_front();
  return true;
}

// The terminal state to put back, reachable from the exit and signal handlers.
namespace {

struct SavedTerminal {
  volatile std::sig_atomic_t active = 0;
  int fd = -1;
  termios mode{};
};
SavedTerminal g_saved;
bool g_handlersInstalled = false;

// TCSAFLUSH drops unread input, so that no half-read key reaches the shell afterwards.
void RestoreSavedAs(int action) {
  if (g_saved.active) {
    tcsetattr(g_saved.fd, action, &g_saved.mode);
    g_saved.active = 0;
  }
}

void RestoreSaved() {
  RestoreSavedAs(TCSAFLUSH);
}

void OnSignal(int sig) {
  // No waiting for output to drain inside a signal handler.
  RestoreSavedAs(TCSANOW);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallHandlers() {
  if (g_handlersInstalled) return;
  g_handlersInstalled = true;
  std::atexit(RestoreSaved);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    // Leave signals alone that someone else already handles or ignores.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction sa {};
      sa.sa_handler = OnSignal;
      sigemptyset(&sa.sa_mask);
      sigaction(sig, &sa, nullptr);
    }
  }
}

// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceWaitMs = 30;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, KeyboardOptions options) : fd_(fd), options_(options) {
  termios mode{};
  if (isatty(fd_) == 0 || tcgetattr(fd_, &mode) != 0) return;
  terminal_ = true;
  if (!g_saved.active) {
    g_saved.fd = fd_;
    g_saved.mode = mode;
    InstallHandlers();
    g_saved.active = 1;
  }
  termios raw = mode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed ahead stay in the queue, as they would in the keyboard buffer.
  tcsetattr(fd_, TCSANOW, &raw);
}

TerminalKeyboard::~TerminalKeyboard() {
  Restore();
}

void TerminalKeyboard::Restore() {
  if (terminal_ && g_saved.fd == fd_) RestoreSaved();
}

bool TerminalKeyboard::ReadInput(int timeoutMs) {
  if (!terminal_ || ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  while (r < 0 && errno == EINTR && timeoutMs < 0) r = poll(&p, 1, timeoutMs);
  if ((r < 0 && errno != EINTR) || (r > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0)) {
    ended_ = true;
    return false;
  }
  if (r <= 0) return false;
  unsigned char buf[64];
  const ssize_t n = read(fd_, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    ended_ = true;
    return false;
  }
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
  return n > 0;
}

bool TerminalKeyboard::KeyPressed() {
  if (!terminal_) return false;
  if (!decoder_.HasKey()) ReadInput(0);
  while (!decoder_.HasKey() && decoder_.Holding()) {
    if (!ReadInput(kSequenceWaitMs)) decoder_.Flush();
  }
  const bool waiting = decoder_.HasKey();
  if (!waiting && options_.IdleRelease) sched_yield();
  return waiting;
}

bool TerminalKeyboard::NextKey(KeyEvent& event) {
  if (!terminal_) return false;
  while (!decoder_.HasKey()) {
    if (decoder_.Holding()) {
      if (!ReadInput(kSequenceWaitMs)) decoder_.Flush();
    } else if (!ReadInput(-1) && ended_) {
      return false;
    }
  }
  event = decoder_.Pop();
  return true;
}

bool TerminalKeyboard::ReadInputLine(std::string& line) {
  line.clear();
  if (terminal_ || ended_) return false;
  // Files and pipes only: a device such as /dev/zero or a tape is no typed answer.
  struct stat st {};
  if (fstat(fd_, &st) != 0 ||
      !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    return false;
  }
  // One byte at a time, so that what follows the line stays for whoever reads next.
  bool any = false;
  for (std::size_t n = 0; n < kMaxInputLine;) {
    char c = 0;
    const ssize_t r = read(fd_, &c, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    if (r <= 0) {
      ended_ = true;
      break;
    }
    any = true;
    ++n;
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

void DelayKey(Keyboard& keyboard, int ms, const std::function<void(int)>& sleepMs) {
  const int steps = ms / 100 - 1;
  for (int i = 0; i < steps; ++i) {
    if (sleepMs) {
      sleepMs(100);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (keyboard.KeyPressed()) {
      keyboard.GetKey();
      return;
    }
  }
}

}  // namespace platform
