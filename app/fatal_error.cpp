#include "fatal_error.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "out_of_memory.h"

namespace {

// Appends `part` to `out` where it still fits; a lead byte whose trail byte would not fit goes too.
void append(FatalText& out, size_t& used, const char* part) {
    const size_t room = out.size() - 1 - used;
    size_t n = std::strlen(part);
    if (n > room) {
        n = 0;
        // Walk whole characters: a byte of 0x81 and above starts a two-byte character in code page 936.
        while (n < room) {
            const size_t width = static_cast<unsigned char>(part[n]) >= 0x81 ? 2 : 1;
            if (n + width > room) break;
            n += width;
        }
    }
    std::memcpy(out.data() + used, part, n);
    used += n;
    out[used] = '\0';
}

}  // namespace

FatalText fatalErrorText(const char* message, int code) {
    FatalText text{};
    size_t used = 0;
    append(text, used, "运行时出错!\r\n\r\n");
    if (code != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", code);
        append(text, used, "错误代码：");
        append(text, used, number);
        append(text, used, "\r\n\r\n");
    }
    if (message != nullptr && *message != '\0') {
        append(text, used, "错误信息：");
        append(text, used, message);
        append(text, used, "\r\n");
    }
    return text;
}

FatalText outOfMemoryMessage(int64_t bytes) {
    FatalText text{};
    std::snprintf(text.data(), text.size(), "分配 %" PRId64 " 字节内存失败!", bytes);
    return text;
}

FatalText failureMessage(std::exception_ptr failure) noexcept {
    FatalText text{};
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const OutOfMemory& e) {
        return outOfMemoryMessage(e.bytes());
    } catch (const std::exception& e) {
        size_t used = 0;
        append(text, used, e.what());
    } catch (...) {
    }
    return text;
}
