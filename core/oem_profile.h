#pragma once
// The OEM information being edited has no storage of its own: each field is the content of one control
// of the main window, read afresh whenever an operation needs it.

#include "system_services.h"

struct OemProfile {
    static constexpr ControlId kPresetList = ControlId::组合框1;
    static constexpr ControlId kManufacturer = ControlId::编辑框1;
    static constexpr ControlId kModel = ControlId::编辑框2;
    static constexpr ControlId kSupportPhone = ControlId::编辑框3;
    static constexpr ControlId kSupportHours = ControlId::编辑框4;
    static constexpr ControlId kSupportUrl = ControlId::编辑框5;
    static constexpr ControlId kLogoPath = ControlId::编辑框6;
    static constexpr ControlId kBackgroundPath = ControlId::编辑框7;
    static constexpr ControlId kLogo = ControlId::图片框2;
};

// Where Windows looks for what apply writes: the registry keys, and the files under the Windows folder.
namespace oem_paths {
constexpr const char* kOemKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OEMInformation\\";
constexpr const char* kOemBackgroundValue =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI\\Background\\OEMBackground";
}  // namespace oem_paths

struct OemPaths {
    std::string infoFolder;
    std::string backgroundsFolder;
    std::string logoFile;        // also the Logo value
    std::string backgroundFile;
};

// Under the Windows folder as windowsFolderForPaths gives it: in C:\Windows, whatever case Windows reports
// it in, exactly the texts Windows 7 documents ("C:\Windows\System32\oobe\info\oemlogo.bmp").
OemPaths oemPathsUnder(const std::string& windowsFolder);

// True for a name LogonUI takes before BackgroundDefault.jpg when it fits the screen's shape:
// background<digits>x<digits>.jpg, in any case.
bool isResolutionBackgroundName(const std::u16string& name);

// Writes the profile into Windows (folders, logo and background files, OEMInformation values, the
// OEMBackground switch) and tells the user the outcome.
void applySettings(CoreServices& services);

// Switches the OEM background off and empties the six OEMInformation values; files stay.
void clearSettings(CoreServices& services);
