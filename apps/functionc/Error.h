#pragma once
// The one error type of the function-table tool: a message for the person running the
// build, already naming the file (and line) it is about.

#include <stdexcept>
#include <string>

namespace velmor::functionc {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "FILE:LINE: message", the form compilers use, so editors can jump to it.
inline Error ErrorAt(const std::string& path, int line, const std::string& message) {
    return Error(path + ":" + std::to_string(line) + ": " + message);
}

}  // namespace velmor::functionc
