#pragma once
// Cuts "key\path\ValueName" at its last single-byte backslash. A byte of 0x80 or above starts a two-byte
// character and takes the next byte with it, whatever the active code page: in code page 936 the second
// byte of a character can be 0x5C and must not be taken for a separator.

#include <string>

struct RegistryPath {
    std::string key;   // empty: the root key itself
    std::string name;  // empty: the key's default value
};

RegistryPath splitRegistryPath(const std::string& path);
