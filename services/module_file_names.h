#pragma once
// File names that Windows may load as code when asked for by name: a DLL, a driver, an ActiveX control,
// a control-panel item or an input method.

// True when `name` (UTF-16, as Windows lists it) ends in .dll, .drv, .ocx, .cpl or .ime, in any case. Allocates nothing: it runs
// before anything else of the program.
bool loadableModuleName(const char16_t* name) noexcept;
