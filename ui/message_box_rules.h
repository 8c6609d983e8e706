#pragma once
// What showMessageBox does to the caller's request before Windows sees it, and how Windows' answer
// becomes the result code the callers are given. Values are Windows' own, spelled out so that the
// rules build and are tested without <windows.h>.

#include <cstdint>

constexpr const char* kDefaultMessageCaption = "信息：";

constexpr uint32_t kMbSystemModal = 0x1000;
constexpr uint32_t kMbTaskModal = 0x2000;

// The caller's flags with MB_TASKMODAL added, unless the caller asked for MB_SYSTEMMODAL.
uint32_t messageBoxStyle(uint32_t flags);

// IDOK and every answer not listed give 0; IDCANCEL 1, IDABORT 2, IDRETRY 3, IDIGNORE 4, IDYES 5, IDNO 6.
int messageBoxResult(int answer);
