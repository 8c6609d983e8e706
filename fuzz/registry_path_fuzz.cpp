// The registry path cut must hold for any bytes: both halves come from the input, the separator between.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "registry_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    const RegistryPath cut = splitRegistryPath(path);
    const bool whole = cut.key.empty() && cut.name == path;
    const bool split = cut.key.size() + 1 + cut.name.size() == path.size() && path[cut.key.size()] == '\\' &&
                       path.compare(0, cut.key.size(), cut.key) == 0 &&
                       path.compare(cut.key.size() + 1, std::string::npos, cut.name) == 0;
    if (!whole && !split) abort();
    return 0;
}
