#pragma once
#include <string>
#include <string_view>

namespace platform {

// Where screen text goes: code page 437 bytes, possibly with ANSI colour sequences.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(std::string_view bytes) = 0;
  // The errno of the first write that failed, 0 while every write succeeded.
  virtual int Error() const { return 0; }
};

// Collects everything written; for tests and for programs run without a screen.
class StringOutput : public Output {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace platform
