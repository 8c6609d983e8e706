#pragma once
// The first thing the process does, on the first line of WinMain: from then on a DLL asked for by name
// comes from the system folder only, never from the program's folder or the current one, where a
// download or a USB stick may have left a file of that name. Elevated, its code would run as administrator.

// On a system too old to narrow the search (Windows 7 without KB2533623) it preloads, by full path, the
// DLLs that the program's roads are known to look for by name; others that the shell loads by name would
// still be taken from the program's folder. False there when that folder holds any file Windows may load
// as code (module_file_names.h): the program must not go on.
bool guardDllSearch() noexcept;
