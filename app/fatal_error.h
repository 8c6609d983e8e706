#pragma once
// The texts of the fatal error box. They are built into fixed buffers, never on the heap: the box is most
// often shown because memory ran out.

#include <array>
#include <cstdint>
#include <exception>

using FatalText = std::array<char, 1024>;

// "运行时出错!" and the code and message parts, exactly as the fatal error box shows them. A message too
// long for the buffer is cut, never in the middle of a double-byte character.
FatalText fatalErrorText(const char* message, int code);

// "分配 N 字节内存失败!": memory could not be had for a value of `bytes` bytes.
FatalText outOfMemoryMessage(int64_t bytes);

// The message for what escaped one of our handlers: the memory message for OutOfMemory, the exception's
// own text for anything else.
FatalText failureMessage(std::exception_ptr failure) noexcept;
