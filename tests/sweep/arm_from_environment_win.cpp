// Makes the program a subject of the sweep: OEMDIY_FAIL_ALLOCATION=N fails its Nth allocation, counted
// from the program's own first, and OEMDIY_FAULT_LOG names a file that then receives the failed size, so
// that the driver outside can tell the fatal box's count from a silent answer.
#include <cstdio>
#include <cstdlib>

#include "allocation_faults.h"
#include "win32.h"

namespace {

char logPath[MAX_PATH];

// Win32 alone: the C library's file functions would take memory from malloc, the very thing that failed.
void logFailure(int64_t bytes) {
    if (logPath[0] == '\0') return;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(bytes));
    HANDLE file = CreateFileA(logPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

struct ArmFromEnvironment {
    ArmFromEnvironment() {
        char value[32];
        if (GetEnvironmentVariableA("OEMDIY_FAIL_ALLOCATION", value, sizeof value) == 0) return;
        if (GetEnvironmentVariableA("OEMDIY_FAULT_LOG", logPath, sizeof logPath) >= sizeof logPath) logPath[0] = 0;
        allocation_faults::onFire(logFailure);
        allocation_faults::arm(std::strtol(value, nullptr, 10));
    }
} armFromEnvironment;

}  // namespace
