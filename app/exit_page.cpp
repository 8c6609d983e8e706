#include "exit_page.h"

#include <cmath>

namespace {
constexpr double kDivisor = 3.0;
constexpr double kTolerance = 1e-7;
}  // namespace

bool exitPageDue(int seconds) {
    return std::fabs(std::fmod(static_cast<double>(seconds), kDivisor)) <= kTolerance;
}

void openExitPage(int seconds, ExitPageShell& shell) {
    if (!exitPageDue(seconds)) return;
    if (!shell.elevated()) {
        shell.openHere(kExitPageAddress);
        return;
    }
    // A browser started here would inherit the administrator's token: better no page than that.
    shell.openThroughDesktop(kExitPageAddress);
}
