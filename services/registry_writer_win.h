#pragma once
// RegistryWriter over the Windows registry. Under WOW64 it writes the native 64-bit view: the System
// control panel and the logon screen of 64-bit Windows never look into Wow6432Node.

#include "system_services.h"

class WinRegistryWriter : public RegistryWriter {
public:
    // reachNativeView: add KEY_WOW64_64KEY (true when this 32-bit process runs on 64-bit Windows).
    explicit WinRegistryWriter(bool reachNativeView);
    bool writeValue(int root, const std::string& path, const RegistryValue& value) override;

private:
    bool reachNativeView_;
};

// True when this 32-bit process runs under WOW64 on 64-bit Windows.
bool runningUnderWow64();
