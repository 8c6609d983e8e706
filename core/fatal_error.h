#pragma once
// The one error road: shows the fatal error box and ends the process with exit code -1. Defined by the
// application frame (app/); host tests link a stand-in.

#include <cstdint>
#include <string>

[[noreturn]] void fatalError(const std::string& message, int code);

// "运行时出错!" and the code and message parts, exactly as the fatal error box shows them.
std::string fatalErrorText(const std::string& message, int code);

// The message for memory that could not be had for a value of `bytes` bytes.
std::string outOfMemoryMessage(int64_t bytes);
