/*
 * Gives a tool test a scratch directory that lasts as long as its object, and reads files back as
 * raw bytes.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tools_test {

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // This is null outside a running test, so create the object inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "grax-tools-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                       "-" + info->name();
    // Parameterised tests have slashes in their names, which would nest directories: A/B/0 becomes
    // A_B_0.
    for (char& c : name) c = c == '/' ? '_' : c;
    path_ = std::filesystem::temp_directory_path() / name;
    // Process ids come round again, so an earlier run may have left this name behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tools_test
