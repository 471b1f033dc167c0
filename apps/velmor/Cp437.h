#pragma once
// The PC's character set (code page 437) and the host's UTF-8 text. The
// control codes that text keeps (tab, line feed, carriage return) stay
// control codes; the other codes below 20h are the PC's glyphs (smileys,
// card suits, arrows). A character the PC has no code for becomes '?'.

#include <string>
#include <string_view>

namespace velmor {

std::string Cp437ToUtf8(std::string_view pcText);
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace velmor
