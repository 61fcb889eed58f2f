#pragma once
// The report of a failed file operation, as every program shows it: the error number and its
// text, then what was being done. Two lines, each ended by CR LF; it goes to the screen only.
#include <string>
#include <string_view>

namespace base {

std::string IoErrorReport(int error, std::string_view operation);

}  // namespace base
