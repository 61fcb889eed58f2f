/*
 * Builds the two-line screen report of a failed file operation, with the error number and text in
 * light green against green.
 */
#include "base/io_report.h"

#include "base/colours.h"
#include "platform/io_error.h"

namespace base {

std::string IoErrorReport(int error, std::string_view operation) {
  return LightGreen() + "**ERROR** " + Green() + "[" + LightGreen() + std::to_string(error) +
         Green() + "] - " + LightGreen() + std::string(platform::IoErrorText(error)) + "\r\n" +
         Green() + "This error occurred: " + std::string(operation) + "\r\n";
}

}  // namespace base
