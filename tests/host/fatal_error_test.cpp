/*
 * Checks the texts the fatal-error path builds. fatalErrorText puts a fixed header first, then a
 * code part when the code is nonzero and a message part when the message is non-empty.
 * outOfMemoryMessage and failureMessage name the bytes of a failed allocation. A message longer
 * than the FatalText buffer is cut without leaving half of a two-byte character. Each result is
 * read through data() as a C string.
 */
#include "fatal_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "out_of_memory.h"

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
        EXPECT_EQ(std::string(fatalErrorText(c.message, c.code).data()), c.want);
    }
    // 2147483647, the largest 32-bit int, shows that the count is printed in full.
    EXPECT_EQ(std::string(outOfMemoryMessage(2147483647).data()), "分配 2147483647 字节内存失败!");
}

TEST(FatalErrorText, ALongMessageIsCutBetweenCharacters) {
    // Two-byte characters throughout: wherever the buffer ends, no lead byte may be left without its trail.
    std::string message;
    while (message.size() < 2 * sizeof(FatalText)) message += "\xB4\xED";
    // The leading "x" shifts every pair by one byte, so the cut is checked at both alignments.
    for (const std::string& m : {message, "x" + message}) {
        const std::string text = fatalErrorText(m.c_str(), 0).data();
        ASSERT_LT(text.size(), sizeof(FatalText));
        std::string tail = text.substr(text.rfind("错误信息：") + std::string("错误信息：").size());
        while (!tail.empty() && (tail.back() == '\r' || tail.back() == '\n')) tail.pop_back();
        // With the "x" dropped only whole pairs remain, so an odd length means a lead byte lost
        // its trail.
        if (m[0] == 'x') tail.erase(0, 1);
        ASSERT_GT(tail.size(), 900u);
        EXPECT_EQ(tail.size() % 2, 0u) << "a lead byte was left without its trail byte";
    }
}

TEST(FailureMessage, NamesTheBytesOfAFailedAllocationAndPassesOtherTextsOn) {
    EXPECT_EQ(std::string(failureMessage(std::make_exception_ptr(OutOfMemory(123456))).data()),
              "分配 123456 字节内存失败!");
    EXPECT_EQ(std::string(failureMessage(std::make_exception_ptr(std::length_error("too long"))).data()), "too long");
    EXPECT_EQ(std::string(failureMessage(std::make_exception_ptr(42)).data()), "");
}

}  // namespace
