#pragma once
// Keyboard input: PC key codes from a terminal. An ordinary key is its character code; an
// extended key (function and cursor keys) is its PC scan code + 128.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyShiftTab = 143;
inline constexpr int kKeyF1 = 187;
inline constexpr int kKeyF2 = 188;
inline constexpr int kKeyF3 = 189;
inline constexpr int kKeyF4 = 190;
inline constexpr int kKeyF5 = 191;
inline constexpr int kKeyF6 = 192;
inline constexpr int kKeyF7 = 193;
inline constexpr int kKeyF8 = 194;
inline constexpr int kKeyF9 = 195;
inline constexpr int kKeyF10 = 196;
inline constexpr int kKeyHome = 199;
inline constexpr int kKeyUp = 200;
inline constexpr int kKeyPgUp = 201;
inline constexpr int kKeyLeft = 203;
inline constexpr int kKeyRight = 205;
inline constexpr int kKeyEnd = 207;
inline constexpr int kKeyDown = 208;
inline constexpr int kKeyPgDn = 209;
inline constexpr int kKeyIns = 210;
inline constexpr int kKeyDel = 211;

struct KeyboardOptions {
  bool EnhancedKeyboard = true;
  // Give up the processor while polling for a key that is not there.
  bool IdleRelease = true;
};

// The switches "K" (no enhanced keyboard) and "NOIDLE" (no idle release), each after "/" or
// "-", in any case. Other arguments are ignored.
KeyboardOptions ParseKeyboardSwitches(const std::vector<std::string>& args,
                                      KeyboardOptions options = {});

struct KeyEvent {
  int code = 0;
  bool extended = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Turns terminal bytes into key events: escape sequences of the usual terminals for the
// cursor keys, F1-F10, Home/End/PgUp/PgDn/Ins/Del and Shift+Tab; DEL (127) is Backspace.
// An ESC is held until the next byte shows whether a sequence follows; Flush() makes a held
// ESC the Esc key (the terminal sent nothing more). Unknown sequences are dropped.
class KeyDecoder {
 public:
  void Feed(unsigned char byte);
  void Flush();
  bool Holding() const { return !held_.empty(); }
  bool HasKey() const { return !keys_.empty(); }
  KeyEvent Pop();

 private:
  void Finish();
  std::string held_;
  std::deque<KeyEvent> keys_;
};

// Decodes a whole byte string, flushing at its end.
std::vector<KeyEvent> DecodeKeys(std::string_view bytes);

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key is waiting.
  virtual bool KeyPressed() = 0;
  // Waits for and returns the next key code. Without any input source (no terminal, or the
  // input has ended) it returns Esc at once instead of waiting forever.
  int GetKey();

  bool LastExtended() const { return last_.extended; }
  bool Shift() const { return last_.shift; }
  bool Ctrl() const { return last_.ctrl; }
  bool Alt() const { return last_.alt; }

  // The upper-case table entry for c, or c itself while the last key was an extended key.
  unsigned char UpcaseChar(unsigned char c) const;

  // An answer given ahead on an input that is no terminal (a file or a pipe): its next line,
  // without the line end. False on a terminal, on other inputs and at the end of the input.
  virtual bool ReadInputLine(std::string& line) {
    line.clear();
    return false;
  }

 protected:
  // The next event, waiting for it; false when no input can come.
  virtual bool NextKey(KeyEvent& event) = 0;

 private:
  KeyEvent last_;
};

// Keys given in advance (tests, programs run without a terminal).
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  // Codes of the named extended keys (kKeyShiftTab, kKeyF1-kKeyF10, the cursor block) count
  // as extended keys, every other code as an ordinary character.
  explicit ScriptedKeyboard(const std::vector<int>& keys);
  void Push(int key);
  void Push(const KeyEvent& event);
  // Terminal bytes, decoded as the terminal keyboard decodes them.
  void PushBytes(std::string_view bytes);
  bool KeyPressed() override { return !keys_.empty(); }

 protected:
  bool NextKey(KeyEvent& event) override;

 private:
  std::deque<KeyEvent> keys_;
};

// The process's terminal. When the descriptor is a terminal it is put into raw mode (no
// echo, no line buffering, CR kept as CR) and restored on destruction, at exit and on the
// terminating signals. When it is not a terminal, KeyPressed is false and nothing blocks.
class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd = 0, KeyboardOptions options = {});
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool IsTerminal() const { return terminal_; }
  bool KeyPressed() override;
  bool ReadInputLine(std::string& line) override;
  // Puts the terminal back as it was (idempotent).
  void Restore();

 protected:
  bool NextKey(KeyEvent& event) override;

 private:
  // Reads what is there within timeoutMs (-1: wait); false on end of input.
  bool ReadInput(int timeoutMs);
  int fd_;
  KeyboardOptions options_;
  bool terminal_ = false;
  bool ended_ = false;
  KeyDecoder decoder_;
};

// Waits in 100 ms steps, at most ms / 100 - 1 of them, and stops early when a key is
// pressed (the key is read and discarded). sleepMs defaults to a real sleep.
void DelayKey(Keyboard& keyboard, int ms, const std::function<void(int)>& sleepMs = {});

}  // namespace platform
