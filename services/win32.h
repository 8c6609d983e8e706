#pragma once
// The one door to <windows.h>. UNICODE stays undefined: every call names its W function in full, and text
// reaches it through text_win.h.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
