#pragma once
// The message box every exchange with the user goes through (not the fatal error box, which has its own
// flags and owner).

#include <optional>
#include <string>

#include "system_services.h"
#include "win32.h"

// Task-modal unless MB_SYSTEMMODAL is asked for; the caption defaults to "信息：". Returns the result code
// of the answer (0 for OK, and when MessageBoxW fails).
int showMessageBox(const Text& text, uint32_t flags, const std::optional<std::string>& caption = std::nullopt,
                   HWND owner = nullptr);

// The core's boxes: always without an owner.
class WinMessageBoxes : public MessageBoxes {
public:
    int showMessageBox(const Text& text, uint32_t flags, const std::string& caption) override;
};
