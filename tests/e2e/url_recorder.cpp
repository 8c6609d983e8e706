// Stand-in web browser for the end-to-end tests: registered in the Wine prefix for http addresses, it
// appends the address it was asked to open to the file named by OEMDIY_URL_LOG and ends.

#include <cstdlib>
#include <string>

#include "win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* log = std::getenv("OEMDIY_URL_LOG");
    if (log == nullptr || __argc < 2) return 1;
    std::string line;
    for (int i = 1; i < __argc; ++i) line += (i > 1 ? " " : "") + std::string(__argv[i]);
    line += "\r\n";
    HANDLE h = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
    return 0;
}
