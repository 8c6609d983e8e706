// Stand-in web browser for the end-to-end tests: registered in the Wine prefix for http addresses, it
// appends the address it was asked to open to the current run's log and ends. The log's path is read from
// the registry, not the environment: started through the desktop's shell, the browser inherits Explorer's
// environment, not the program's. Beside the log, <log>.from names the process that started it: its id,
// which stays known after that process has ended, then its file name, or "?" when it has ended already.
// Started with --hold, it records nothing and only stays on the desktop (see the driver).

#include <cstdlib>
#include <string>

#include "e2e_url_log.h"
#include "win32.h"

#include <tlhelp32.h>

namespace {

void append(const std::string& path, const std::string& line) {
    HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}

std::string parent() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return "0 ?";
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    }
    std::string name = "?";
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == parent) name = entry.szExeFile;
    }
    CloseHandle(snapshot);
    return std::to_string(parent) + " " + name;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // "--hold <id>": a user of the desktop until process <id> has ended (the driver's keeper of Wine's
    // desktop).
    if (__argc == 3 && std::string(__argv[1]) == "--hold") {
        GetDesktopWindow();
        HANDLE driver = OpenProcess(SYNCHRONIZE, FALSE, std::strtoul(__argv[2], nullptr, 10));
        if (driver) WaitForSingleObject(driver, INFINITE);
        return 0;
    }
    const std::string log = currentUrlLog();
    if (log.empty() || __argc < 2) return 1;
    std::string line;
    for (int i = 1; i < __argc; ++i) line += (i > 1 ? " " : "") + std::string(__argv[i]);
    append(log, line + "\r\n");
    append(log + ".from", parent() + "\r\n");
    return 0;
}
