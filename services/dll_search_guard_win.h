#pragma once
// The first thing the process does, on the first line of WinMain: from then on a DLL asked for by name
// comes from the system folder only, never from the program's folder or the current one, where a
// download or a USB stick may have left a file of that name. Elevated, its code would run as administrator.

// Cannot fail in a way the program could act on; on a system too old to narrow the search it preloads,
// by full path, the DLLs that the program's roads would otherwise look for by name.
void guardDllSearch() noexcept;
