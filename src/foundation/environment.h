#pragma once
// The run environment: what the programs run on and how they give up processor time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/settings.h"

namespace foundation {

// EnvironmentKind values. Kind 0 gets no banner line.
inline constexpr std::uint8_t kEnvironmentPlain = 0;
inline constexpr std::uint8_t kEnvironmentDesqview = 1;
inline constexpr std::uint8_t kEnvironmentDos5 = 2;
inline constexpr std::uint8_t kEnvironmentWindows = 3;
inline constexpr std::uint8_t kEnvironmentOs2 = 4;

struct Environment {
  std::uint8_t EnvironmentKind = kEnvironmentPlain;
  // Major version in the low byte, minor in the high byte.
  std::uint16_t EnvironmentVersion = 0;
  std::string EnvironmentName;
  // What ReleaseTimeSlice calls when time slices are enabled.
  std::function<void()> Release;
};

// major + minor / 100 with two decimals: (3, 10) -> "3.10", (6, 1) -> "6.01".
std::string VersionText(int major, int minor);

// The environment described by a kernel release text such as "6.1.0-18-amd64":
// "LINUX 6.01", kind 0, releasing by yielding the processor.
Environment LinuxEnvironment(std::string_view kernelRelease);

// The environment this process runs in.
Environment DetectEnvironment();

// Gives up the rest of the time slice, or does nothing when time slices are off.
void ReleaseTimeSlice(const Environment& environment, bool enableTimeSlices);
inline void ReleaseTimeSlice(const Environment& environment, const ModuleSettings& settings) {
  ReleaseTimeSlice(environment, settings.EnableTimeSlices);
}

}  // namespace foundation
