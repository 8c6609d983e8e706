#include "registry_path.h"

RegistryPath splitRegistryPath(const std::string& path) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(path.c_str());
    const size_t length = path.size();
    size_t separator = std::string::npos;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] >= 0x80) {
            ++i;  // the trail byte is never a separator; a lead byte at the very end simply ends the scan
        } else if (bytes[i] == '\\') {
            separator = i;
        }
    }
    if (separator == std::string::npos) return {"", path};
    return {path.substr(0, separator), path.substr(separator + 1)};
}
