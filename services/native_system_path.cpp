#include "native_system_path.h"

#include "system_facts.h"

std::string nativeSystemPath(const std::string& path, const std::string& windowsFolder) {
    const std::string folder = windowsFolderForPaths(windowsFolder);
    const std::string system = folder + "\\System32\\";
    if (!startsWithIgnoringCase(path, system)) return path;
    return folder + "\\Sysnative\\" + path.substr(system.size());
}
