// The host build has no application frame; a fatal error in a host test is a test failure.
#include <stdexcept>

#include "fatal_error.h"

void fatalError(const std::string& message, int code) {
    throw std::runtime_error("fatalError(" + message + ", " + std::to_string(code) + ")");
}
