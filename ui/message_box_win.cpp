/*
 * Turns a request into a MessageBoxW call and Windows' answer into the callers' result code, by
 * the rules in message_box_rules; the static_asserts tie those rules' spelled-out values to
 * Windows' own, and WinMessageBoxes passes requests on without an owner.
 */
#include "message_box_win.h"

#include "message_box_rules.h"
#include "text_win.h"

static_assert(kMbSystemModal == MB_SYSTEMMODAL && kMbTaskModal == MB_TASKMODAL, "message-box flag values");
static_assert(IDOK == 1 && IDCANCEL == 2 && IDABORT == 3 && IDRETRY == 4 && IDIGNORE == 5 && IDYES == 6 && IDNO == 7,
              "the result mapping counts Windows' answers from IDOK");
static_assert(kMbIconInformation == MB_ICONINFORMATION && kMbIconWarning == MB_ICONWARNING, "core flag values");

int showMessageBox(const Text& text, uint32_t flags, const std::optional<std::string>& caption, HWND owner) {
    const std::wstring title = toWide(caption ? *caption : std::string(kDefaultMessageCaption));
    const int answer = MessageBoxW(owner, toWide(text).c_str(), title.c_str(), messageBoxStyle(flags));
    // A failed MessageBoxW returns 0, which maps to 0 like IDOK; IDCANCEL (2) maps to 1.
    return messageBoxResult(answer);
}

int WinMessageBoxes::showMessageBox(const Text& text, uint32_t flags, const std::string& caption) {
    return ::showMessageBox(text, flags, caption, nullptr);
}
