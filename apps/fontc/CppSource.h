#pragma once
// Writes generated data as a C++ source file: one constant byte array and the
// accessor function of DefaultFont.h that returns it.

#include <cstdint>
#include <span>
#include <string>

namespace velmor::fontc {

// `function` is the accessor's name (DefaultSystemFontData, ...); `origin`
// says in a comment what the bytes were made from. The file is replaced only
// once it is complete, so a failed run leaves no half-written source.
void WriteByteArraySource(const std::string& path, const std::string& function,
                          std::span<const std::uint8_t> bytes, const std::string& origin);

}  // namespace velmor::fontc
