/*
 * Turns the kernel's release text into an environment record. DetectEnvironment asks uname and
 * LinuxEnvironment parses the text; the callback stored in Release is what ReleaseTimeSlice calls
 * when time slices are on.
 */
#include "foundation/environment.h"

#include <sched.h>
#include <sys/utsname.h>

#include <cstdio>

namespace foundation {

namespace {

// The leading decimal number of text from pos; pos moves past it.
int LeadingNumber(std::string_view text, std::size_t& pos) {
  int n = 0;
  // The bound is tested before each digit is added, so n ends at 999999 at most and cannot
  // overflow. Text without a leading digit gives 0 and leaves pos alone.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && n < 100000) {
    n = n * 10 + (text[pos] - '0');
    ++pos;
  }
  return n;
}

}  // namespace

std::string VersionText(int major, int minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", major + minor / 100.0);
  return buf;
}

Environment LinuxEnvironment(std::string_view kernelRelease) {
  std::size_t pos = 0;
  const int major = LeadingNumber(kernelRelease, pos);
  int minor = 0;
  if (pos < kernelRelease.size() && kernelRelease[pos] == '.') {
    ++pos;
    minor = LeadingNumber(kernelRelease, pos);
  }
  Environment env;
  env.EnvironmentKind = kEnvironmentPlain;
  // Version 6.1 packs to 0x0106; only the low eight bits of each part are kept.
  env.EnvironmentVersion = static_cast<std::uint16_t>((major & 0xFF) | ((minor & 0xFF) << 8));
  env.EnvironmentName = "LINUX " + VersionText(major, minor);
  env.Release = [] { sched_yield(); };
  return env;
}

Environment DetectEnvironment() {
  utsname u{};
  // A failed uname is parsed as empty text, which gives version 0.00.
  if (uname(&u) != 0) return LinuxEnvironment("");
  return LinuxEnvironment(u.release);
}

void ReleaseTimeSlice(const Environment& environment, bool enableTimeSlices) {
  if (enableTimeSlices && environment.Release) environment.Release();
}

}  // namespace foundation
