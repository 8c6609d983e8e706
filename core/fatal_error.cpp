#include "fatal_error.h"

std::string fatalErrorText(const std::string& message, int code) {
    std::string text = "运行时出错!\r\n\r\n";
    if (code != 0) text += "错误代码：" + std::to_string(code) + "\r\n\r\n";
    if (!message.empty()) text += "错误信息：" + message + "\r\n";
    return text;
}

std::string outOfMemoryMessage(int64_t bytes) {
    return "分配 " + std::to_string(bytes) + " 字节内存失败!";
}
