#include "fatal_error.h"

#include <gtest/gtest.h>

namespace {

TEST(FatalErrorText, BuildsTheCodeAndMessageParts) {
    struct Case { const char* message; int code; const char* want; };
    const Case cases[] = {
        {"载入启动窗口失败", 0, "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
        {"", 7, "运行时出错!\r\n\r\n错误代码：7\r\n\r\n"},
        {"x", -3, "运行时出错!\r\n\r\n错误代码：-3\r\n\r\n错误信息：x\r\n"},
        {"", 0, "运行时出错!\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(fatalErrorText(c.message, c.code), c.want);
    }
    EXPECT_EQ(outOfMemoryMessage(2147483647), "分配 2147483647 字节内存失败!");
}

}  // namespace
