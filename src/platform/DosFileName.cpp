/*
 * Normalises DOS names in two independent ways. ParseFileName walks text in the machine's memory
 * with a TextCursor and writes drive, name and extension into an FCB there, its control bits
 * deciding which fields survive when the text lacks them. The path functions work on strings:
 * CanonicalComponents splits and resolves a path, and CanonicalDosPath and CanonicalDosFolder
 * differ in which results they accept before JoinCanonical rebuilds the text. Canonical form
 * checks characters but not 8.3 lengths, so a caller that needs real DOS names also has to ask
 * IsDosName about each component. No state is kept between calls.
 */
#include "platform/DosFileName.h"

#include <algorithm>
#include <array>

#include "platform/Memory.h"

namespace velmor {

namespace {

constexpr int NameWidth = 8;
constexpr int ExtensionWidth = 3;
constexpr int NameOffset = 1;
// NameOffset + NameWidth: the two fields touch, so one loop over offsets 1 to 11 covers both.
constexpr int ExtensionOffset = 9;
constexpr int DriveCount = 26;

// ASCII only and independent of the host's locale; bytes from 0x80 up stay as they are.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
    return std::string_view(":.;,=+").find(c) != std::string_view::npos;
}

// Characters that end a name or an extension in the parse.
bool IsTerminator(char c) {
    // Where char is signed, a byte from 0x80 up would be negative and pass as a control character,
    // ending the name early.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || std::string_view(".\"/\\[]:|<>+=;,").find(c) != std::string_view::npos;
}

// Characters a path component cannot hold (besides the separators).
bool IsForbiddenInPath(char c) {
    // Slash and backslash are not in the set: CanonicalComponents takes them as separators before
    // it asks, and IsDosName tests them itself.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || std::string_view("\"*+,:;<=>?[]|").find(c) != std::string_view::npos;
}

// Reads the text one character at a time, never past one segment.
class TextCursor {
public:
    TextCursor(Memory& memory, FarPtr at) : memory_(memory), at_(at) {}
    char Peek(int ahead = 0) const {
        // Past the limit the text reads as '\0', which is a terminator, so a field ends there as
        // it would at the end of a string.
        if (steps_ + static_cast<std::uint32_t>(ahead) >= MaxParseText) return '\0';
        return static_cast<char>(memory_.Read8(at_.Advanced(ahead)));
    }
    void Next() {
        if (steps_ >= MaxParseText) return;
        at_ = at_.Advanced(1);
        ++steps_;
    }
    bool Exhausted() const { return steps_ >= MaxParseText; }
    FarPtr At() const { return at_; }

private:
    Memory& memory_;
    FarPtr at_;
    // Counts characters from the start of the text, so the limit does not depend on the offset at
    // which the text begins.
    std::uint32_t steps_ = 0;
};

// Fills one field (name or extension) from the text; false when the text had
// no character for it. Characters beyond the width are skipped.
bool ParseField(TextCursor& text, char* field, int width) {
    // Set by characters beyond the width too: it tells whether the text had a field, not how much
    // of it was stored.
    bool any = false;
    int count = 0;
    // Done even when no character follows, so the caller can write the field as blanks after a
    // false return.
    std::fill(field, field + width, ' ');
    while (!text.Exhausted() && !IsTerminator(text.Peek())) {
        char c = text.Peek();
        any = true;
        if (c == '*') {
            while (count < width) field[count++] = '?';
        } else if (count < width) {
            field[count++] = Upper(c);
        }
        text.Next();
    }
    return any;
}

}  // namespace

// One pass with one cursor, in the order blanks, separators, drive, name, extension. The FCB is
// written along the way, so even a bad drive leaves a filled FCB behind.
FileNameParse ParseFileName(Memory& memory, FarPtr text, FarPtr fcb, std::uint8_t control,
                            std::uint32_t driveMask) {
    TextCursor cursor(memory, text);
    FileNameParse outcome;
    auto skipBlanks = [&] {
        while (!cursor.Exhausted() && IsBlank(cursor.Peek())) cursor.Next();
    };
    skipBlanks();
    // The dot is a separator as well: with this bit ".TXT" gives the name TXT, without it an empty
    // name and the extension TXT.
    if (control & ParseControl::SkipSeparators) {
        while (!cursor.Exhausted() && (IsSeparator(cursor.Peek()) || IsBlank(cursor.Peek()))) {
            cursor.Next();
        }
    }

    if (IsLetter(cursor.Peek()) && cursor.Peek(1) == ':') {
        int drive = Upper(cursor.Peek()) - 'A';
        // "B:" is drive 1: the FCB gets 2, because 0 stands for the default drive, while the mask
        // is tested at bit 1.
        memory.Write8(fcb, static_cast<std::uint8_t>(drive + 1));
        if (drive >= DriveCount || !(driveMask & (1u << drive))) outcome.result = 0xFF;
        cursor.Next();
        cursor.Next();
    } else if (!(control & ParseControl::KeepDrive)) {
        memory.Write8(fcb, 0);
    }

    std::array<char, NameWidth> name{};
    if (ParseField(cursor, name.data(), NameWidth) || !(control & ParseControl::KeepName)) {
        memory.WriteString(fcb.Advanced(NameOffset), std::string_view(name.data(), NameWidth),
                           false);
    }
    std::array<char, ExtensionWidth> extension{};
    bool haveExtension = false;
    if (cursor.Peek() == '.') {
        cursor.Next();
        haveExtension = ParseField(cursor, extension.data(), ExtensionWidth);
    } else {
        // Without a dot ParseField never runs on this array, so the blanks have to be set here.
        extension.fill(' ');
    }
    if (haveExtension || !(control & ParseControl::KeepExtension)) {
        memory.WriteString(fcb.Advanced(ExtensionOffset),
                           std::string_view(extension.data(), ExtensionWidth), false);
    }

    // Reads the FCB back rather than the local arrays, so a '?' in a field kept by the control
    // bits counts too. A bad drive keeps its FFh.
    if (outcome.result == 0) {
        for (int i = NameOffset; i < ExtensionOffset + ExtensionWidth; ++i) {
            if (memory.Read8(fcb.Advanced(i)) == '?') outcome.result = 1;
        }
    }
    outcome.end = cursor.At();
    return outcome;
}

namespace {

// The canonical components of path (see CanonicalDosPath); nothing when a
// character or a component is not allowed. lastNamesFile: whether the text's
// last component is a name (not empty, "." or "..").
std::optional<std::vector<std::string>> CanonicalComponents(std::string_view path, int& drive,
                                                            std::string_view currentDirectory,
                                                            bool& lastNamesFile) {
    // A drive letter in the text replaces the caller's drive, but currentDirectory is used as
    // given. Dos::CanonicalPath therefore calls a second time with the other drive's own
    // directory.
    if (path.size() >= 2 && path[1] == ':') {
        if (!IsLetter(path[0])) return std::nullopt;
        drive = Upper(path[0]) - 'A';
        path.remove_prefix(2);
    }
    if (drive < 0 || drive >= DriveCount) return std::nullopt;

    std::string joined;
    bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
    // With "\DIR" current, "..\A.TXT" becomes "\DIR\..\A.TXT" and ends as {"A.TXT"}. From the root
    // this makes a double backslash, whose empty component flush drops.
    if (!absolute) joined = std::string(currentDirectory) + "\\";
    joined += path;

    std::vector<std::string> components;
    std::string component;
    auto flush = [&]() -> bool {
        bool valid = true;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            valid = component.find_first_not_of('.') != std::string::npos;  // "..." names nothing
            if (valid) components.push_back(component);
        }
        component.clear();
        return valid;
    };
    for (char c : joined) {
        if (c == '\\' || c == '/') {
            if (!flush()) return std::nullopt;
        } else if (IsForbiddenInPath(c)) {
            return std::nullopt;
        } else {
            component.push_back(Upper(c));
        }
    }
    // Must come before the last flush, which clears component. A path ending in a separator leaves
    // it empty here.
    lastNamesFile = !component.empty() && component != "." && component != "..";
    if (!flush()) return std::nullopt;
    return components;
}

std::string JoinCanonical(int drive, const std::vector<std::string>& components) {
    std::string canonical{static_cast<char>('A' + drive), ':'};
    for (const std::string& part : components) canonical += "\\" + part;
    return canonical;
}

}  // namespace

std::optional<std::string> CanonicalDosPath(std::string_view path, int currentDrive,
                                            std::string_view currentDirectory) {
    int drive = currentDrive;
    bool namesFile = false;
    auto components = CanonicalComponents(path, drive, currentDirectory, namesFile);
    // A missing file name turns away "\DIR\" and "\DIR\..", both of which CanonicalDosFolder
    // accepts.
    if (!components || !namesFile || components->empty()) return std::nullopt;
    return JoinCanonical(drive, *components);
}

std::optional<std::string> CanonicalDosFolder(std::string_view path, int currentDrive,
                                              std::string_view currentDirectory) {
    int drive = currentDrive;
    bool namesFile = false;
    auto components = CanonicalComponents(path, drive, currentDirectory, namesFile);
    if (!components) return std::nullopt;
    // JoinCanonical gives a bare "D:" for the root, so the backslash is added here.
    return components->empty() ? JoinCanonical(drive, {}) + "\\"
                               : JoinCanonical(drive, *components);
}

bool IsDosName(std::string_view component, bool wildcards) {
    std::size_t dot = component.find('.');
    // With no dot, dot is npos and this takes the whole component. "A." passes with an empty
    // extension; ".TXT" fails for its empty name.
    std::string_view name = component.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
    if (name.empty() || name.size() > NameWidth || extension.size() > ExtensionWidth ||
        extension.find('.') != std::string_view::npos) {
        return false;
    }
    for (char c : component) {
        if (IsForbiddenInPath(c) && !(wildcards && (c == '?' || c == '*'))) return false;
        if (c == '/' || c == '\\') return false;
    }
    return true;
}

bool IsDeviceName(std::string_view component) {
    std::string name;
    // Only the text before the first dot counts, so "con.txt" is the device CON, while "CONS" is
    // an ordinary name.
    for (char c : component.substr(0, component.find('.'))) name.push_back(Upper(c));
    static constexpr std::string_view devices[] = {"CON",  "AUX",  "PRN",  "NUL",
                                                   "COM1", "COM2", "COM3", "COM4",
                                                   "LPT1", "LPT2", "LPT3", "CLOCK$"};
    return std::find(std::begin(devices), std::end(devices), name) != std::end(devices);
}

std::array<char, 11> FcbName(std::string_view component) {
    std::array<char, 11> fcb;
    fcb.fill(' ');
    std::size_t dot = component.find('.');
    auto fill = [&](std::string_view part, int at, int width) {
        // Characters beyond the width are dropped, as in ParseField.
        for (int i = 0; i < width && i < static_cast<int>(part.size()); ++i) {
            if (part[i] == '*') {
                std::fill(fcb.begin() + at + i, fcb.begin() + at + width, '?');
                return;
            }
            fcb[at + i] = Upper(part[i]);
        }
    };
    fill(component.substr(0, dot), 0, NameWidth);
    // The extension starts at index 8, not 9, because this array has no drive byte.
    if (dot != std::string_view::npos) fill(component.substr(dot + 1), NameWidth, ExtensionWidth);
    return fcb;
}

bool FcbNameMatches(const std::array<char, 11>& pattern, const std::array<char, 11>& name) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Compares exactly, so both sides must be in FcbName's upper-case, blank-filled form. "A?"
        // matches "A", since the '?' meets a blank.
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

std::vector<std::string> DosPathComponents(std::string_view canonicalPath) {
    std::vector<std::string> components;
    // Skips "D:\"; the root has nothing after it and gives no components.
    if (canonicalPath.size() < 3) return components;
    std::string_view rest = canonicalPath.substr(3);
    while (!rest.empty()) {
        std::size_t cut = rest.find('\\');
        components.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return components;
}

}  // namespace velmor
