/*
 * Feeds terminal byte sequences, scripted keys and pseudo terminals to the keyboard code and
 * compares the key codes that come out. The decoder tests work on bytes alone, through DecodeKeys
 * for a whole string or KeyDecoder's Feed, Flush and Pop step by step. ScriptedKeyboard covers
 * what depends on the last key read, and DelayKey runs on it with a sleep function that does not
 * sleep. The terminal tests check that TerminalKeyboard changes the line mode while it lives and
 * puts it back on destruction or a terminating signal.
 */
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::KeyEvent;

// Bytes written to a pseudo terminal reach its other side after a short while.
bool WaitForKey(platform::Keyboard& k) {
  // Gives up after 200 polls of 10 ms, about two seconds, so a key that never arrives fails the
  // test instead of hanging it.
  for (int i = 0; i < 200; ++i) {
    if (k.KeyPressed()) return true;
    usleep(10000);
  }
  return false;
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<int> codes;
};

TEST(KeyDecoder, TerminalSequencesBecomePcKeyCodes) {
  // Extended keys come out as the PC scan code plus 128: cursor up is 72 + 128 = 200, F1 is 59 +
  // 128 = 187. The NUL case passes its length of 3, since a string built from the bare literal
  // would end at the NUL and lose the 'b'. A control byte breaks off a sequence: Esc, [ and 1
  // vanish, and the CR is still delivered as 13.
  const std::vector<DecodeCase> cases = {
      {"plain text", "aZ1", {'a', 'Z', '1'}},
      {"Enter, Tab, Backspace (DEL and ^H)", "\r\t\x7f\b", {13, 9, 8, 8}},
      {"code page 437 bytes", "\x84\xE1", {0x84, 0xE1}},
      {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {200, 208, 205, 203}},
      {"cursor keys, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {200, 208, 205, 203}},
      {"Home/End", "\x1b[H\x1b[F\x1bOH\x1bOF", {199, 207, 199, 207}},
      {"Home/End, vt and rxvt", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {199, 207, 199, 207}},
      {"Ins, Del, PgUp, PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {210, 211, 201, 209}},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {187, 188, 189, 190}},
      {"F1-F5, rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {187, 188, 189, 190, 191}},
      {"F1-F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {187, 188, 189, 190, 191}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {192, 193, 194, 195, 196}},
      {"Shift+Tab", "\x1b[Z", {143}},
      {"modified keys give the plain key", "\x1b[1;5A\x1b[3;2~\x1b[1;2P", {200, 211, 187}},
      {"a lone Esc", "\x1b", {27}},
      {"Esc twice, then a sequence", "\x1b\x1b\x1b[A", {27, 27, 200}},
      {"Esc then a letter", "\x1bx", {27, 'x'}},
      {"unknown sequences are dropped", "a\x1b[99~\x1b[5X\x1bOzb", {'a', 'b'}},
      {"an unfinished sequence at the end", "\x1b[", {27, '['}},
      {"a control byte inside a sequence", "\x1b[1\r", {13}},
      {"NUL is no key", std::string("a\0b", 3), {'a', 'b'}},
      {"mixed", "ab\x1b[Cc", {'a', 'b', 205, 'c'}},
  };
  for (const DecodeCase& c : cases) {
    std::vector<int> got;
    for (const KeyEvent& e : platform::DecodeKeys(c.bytes)) got.push_back(e.code);
    EXPECT_EQ(got, c.codes) << c.what;
  }
}

TEST(KeyDecoder, ExtendedFlagAndShiftStates) {
  // The parameter after the semicolon, less one, is a bit set of Shift 1, Alt 2 and Ctrl 4. So 5
  // gives 4, Ctrl alone, and the 4 of the last sequence gives 3, Shift with Alt.
  const auto keys = platform::DecodeKeys("\x1b[1;5D\x1b[Z\xC8q\x1b[1;4B");
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_TRUE(keys[0].extended);
  EXPECT_TRUE(keys[0].ctrl);
  EXPECT_FALSE(keys[0].shift);
  EXPECT_TRUE(keys[1].extended);
  EXPECT_TRUE(keys[1].shift);
  // Byte 200 typed as a character is not cursor up.
  EXPECT_EQ(keys[2].code, 200);
  EXPECT_FALSE(keys[2].extended);
  EXPECT_EQ(keys[3].code, 'q');
  EXPECT_TRUE(keys[4].alt);
  EXPECT_TRUE(keys[4].shift);
  EXPECT_FALSE(keys[4].ctrl);
}

TEST(KeyDecoder, HeldEscWaitsForMore) {
  platform::KeyDecoder d;
  d.Feed(0x1b);
  // Esc may be a key or the start of a sequence, so no key is offered until more bytes or Flush
  // decide.
  EXPECT_TRUE(d.Holding());
  EXPECT_FALSE(d.HasKey());
  d.Feed('[');
  d.Feed('B');
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.Pop().code, platform::kKeyDown);
  d.Feed(0x1b);
  d.Flush();
  ASSERT_TRUE(d.HasKey());
  EXPECT_EQ(d.Pop().code, platform::kKeyEsc);
  EXPECT_FALSE(d.Holding());
}

TEST(KeyboardSwitches, KAndNoIdleAfterSlashOrMinus) {
  struct Case {
    std::vector<std::string> args;
    bool enhanced;
    bool idle;
  };
  // A switch counts when it is the whole argument after one slash or minus, in either letter case.
  // /NoIdle2, -KX, --K and PATH:/K therefore leave both options on.
  const std::vector<Case> cases = {
      {{}, true, true},
      {{"/noidle"}, true, false},
      {{"-NOIDLE"}, true, false},
      {{"NOIDLE"}, true, true},
      {{"/NoIdle2"}, true, true},
      {{"/k"}, false, true},
      {{"-K", "/NOIDLE"}, false, false},
      {{"-KX", "K", "--K"}, true, true},
      {{"PATH:/K"}, true, true},
  };
  for (const Case& c : cases) {
    const platform::KeyboardOptions o = platform::ParseKeyboardSwitches(c.args);
    EXPECT_EQ(o.EnhancedKeyboard, c.enhanced) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.IdleRelease, c.idle) << ::testing::PrintToString(c.args);
  }
}

TEST(ScriptedKeyboard, KeysThenEscWhenEmpty) {
  platform::ScriptedKeyboard k({'y', platform::kKeyF2, platform::kKeyShiftTab});
  // Bytes are decoded and queue behind the codes given to the constructor.
  k.PushBytes("\x1b[A");
  EXPECT_TRUE(k.KeyPressed());
  EXPECT_EQ(k.GetKey(), 'y');
  EXPECT_FALSE(k.LastExtended());
  EXPECT_EQ(k.GetKey(), platform::kKeyF2);
  EXPECT_TRUE(k.LastExtended());
  EXPECT_EQ(k.GetKey(), platform::kKeyShiftTab);
  EXPECT_TRUE(k.Shift());
  EXPECT_EQ(k.GetKey(), platform::kKeyUp);
  EXPECT_FALSE(k.KeyPressed());
  // An empty script answers Esc rather than blocking, so code under test that waits for a key can
  // still go on.
  EXPECT_EQ(k.GetKey(), platform::kKeyEsc);
}

TEST(Keyboard, UpcaseCharLeavesExtendedKeysAlone) {
  platform::ScriptedKeyboard k({'a', platform::kKeyF2});
  k.GetKey();
  // The result depends on the last key read as well as on the argument: after 'a' the 'y' is
  // raised, after F2 the same 'y' stays.
  EXPECT_EQ(k.UpcaseChar('y'), 'Y');
  EXPECT_EQ(k.UpcaseChar(0x84), 0x8E);
  k.GetKey();  // an extended key
  EXPECT_EQ(k.UpcaseChar('y'), 'y');
}

TEST(DelayKey, StepsAndAnEarlyKey) {
  std::vector<int> sleeps;
  auto sleep = [&](int ms) { sleeps.push_back(ms); };
  platform::ScriptedKeyboard none;
  // 5000 ms gives 49 sleeps, one fewer than 5000 / 100, and by the same count 150 ms gives 1 - 1 =
  // 0.
  platform::DelayKey(none, 5000, sleep);
  EXPECT_EQ(sleeps.size(), 49u);
  EXPECT_EQ(sleeps[0], 100);
  sleeps.clear();
  platform::DelayKey(none, 150, sleep);
  EXPECT_TRUE(sleeps.empty());

  platform::ScriptedKeyboard k;
  int n = 0;
  // The keys appear during the third sleep, and the wait ends there instead of running its 49
  // steps.
  platform::DelayKey(k, 5000, [&](int) {
    if (++n == 3) {
      k.Push('q');
      k.Push('r');
    }
  });
  EXPECT_EQ(n, 3);
  // 'q' was read and discarded; 'r' is still there.
  EXPECT_EQ(k.GetKey(), 'r');
}

TEST(TerminalKeyboard, NotATerminalNeverBlocks) {
  // A pipe holds input but is no terminal, so the keyboard reports no key and answers Esc although
  // three bytes are waiting.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  {
    platform::TerminalKeyboard k(fds[0]);
    EXPECT_FALSE(k.IsTerminal());
    EXPECT_FALSE(k.KeyPressed());
    EXPECT_EQ(k.GetKey(), platform::kKeyEsc);
  }
  char buf[4];
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 3);  // nothing was consumed
  close(fds[0]);
  close(fds[1]);
}

TEST(TerminalKeyboard, RawModeKeysAndRestore) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // If the terminal did not start in line mode, finding ICANON off later would prove nothing.
  ASSERT_NE(before.c_lflag & ICANON, 0u);
  {
    // The constructor enters raw mode and the end of this scope restores the terminal, so the
    // settings are read again after the brace.
    platform::TerminalKeyboard k(slave);
    ASSERT_TRUE(k.IsTerminal());
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    // With ICRNL on, the driver would turn the CR of the Enter key into LF, and 13 would not be
    // read below.
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u);

    EXPECT_FALSE(k.KeyPressed());
    const std::string typed = "x\r\x1b[A\x1bOP\x1b[6~";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_EQ(k.GetKey(), 'x');
    EXPECT_EQ(k.GetKey(), 13);  // CR stays CR
    EXPECT_EQ(k.GetKey(), platform::kKeyUp);
    EXPECT_TRUE(k.LastExtended());
    EXPECT_TRUE(WaitForKey(k));
    EXPECT_EQ(k.GetKey(), platform::kKeyF1);
    EXPECT_EQ(k.GetKey(), platform::kKeyPgDn);
    EXPECT_FALSE(k.KeyPressed());

    // A lone Esc is the Esc key once nothing more follows.
    ASSERT_EQ(write(master, "\x1b", 1), 1);
    EXPECT_TRUE(WaitForKey(k));
    EXPECT_EQ(k.GetKey(), platform::kKeyEsc);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(master);
  close(slave);
}

}  // namespace

namespace {

TEST(TerminalKeyboardDeathTest, ATerminatingSignalPutsTheTerminalBack) {
  // Forked, so that the child works on this very terminal.
  GTEST_FLAG_SET(death_test_style, "fast");
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // The child has to die of SIGTERM itself: exit code 3 or 4 fails the predicate. As the signal
  // ends the child inside the scope, the keyboard's destructor does not run there, and the
  // restored flags read below come from the signal path.
  EXPECT_EXIT(
      {
        platform::TerminalKeyboard k(slave);
        termios raw{};
        tcgetattr(slave, &raw);
        if ((raw.c_lflag & ICANON) != 0) std::_Exit(3);  // raw mode was not entered
        std::raise(SIGTERM);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(master);
  close(slave);
}

}  // namespace
