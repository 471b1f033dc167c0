#pragma once
// velmor as the host of the clipboard. With the host clipboard on, velmor
// announces itself to the service (SetHostPresent) and answers the clipboard
// requests that clients make through ClipboardRequest, which the service
// passes to INT F1h, with the host computer's clipboard text: SDL's clipboard
// in the window, a file in headless runs. The clipboard program that comes
// with the service (A:\VELMOR\SYSTEM\CLIPBRD.EXE) answers the same requests
// when no host is there.
//
// Requests (AH at INT F1h, the client's BH at ClipboardRequest):
//   1 PutText     DS:SI = text, CX = its length in bytes (lines end in CR LF).
//                 Out: AL = 0
//   2 GetText     ES:DI = buffer, CX = its size. Copies at most CX - 1 bytes
//                 of the text and a zero. Out: AL = 0, DX = bytes copied
//   3 TextLength  Out: AL = 0, DX = the length of the text
//   4 Show        shows the clipboard (the host has nothing to show). Out: AL = 0
//   5 Clear       Out: AL = 0
//   other         Out: AL = 1 (no such request)
// The answer is in AL: the clipboard program's reply (SetClipboardReply)
// carries that function's number in AH. velmor answers AH = 0 and BX = 0;
// the texts are at most MaxClipboardBytes long. The host's
// text is UTF-8 with line feeds; the client's is the PC's character set with
// CR LF, converted both ways.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Session.h"

namespace velmor {

inline constexpr std::size_t MaxClipboardBytes = 0x7FFF;

// Where the host keeps its clipboard text (UTF-8).
struct ClipboardStore {
    std::function<std::string()> read;
    std::function<void(const std::string&)> write;
};

// A file as the clipboard (headless runs): read when asked, written on every change.
ClipboardStore FileClipboard(const std::filesystem::path& file);
// A clipboard that lives as long as the run.
ClipboardStore MemoryClipboard();

// Points vector F1h at velmor's answer to the requests and announces the host.
void AttachHostClipboard(Session& session, ClipboardStore store);

}  // namespace velmor
