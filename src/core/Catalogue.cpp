/*
 * Holds the fixed list of the 215 functions, 00h to D6h, with the number, name, subsystem and a
 * short description of each, and looks entries up in it. The list is built at compile time and
 * checked there to be in number order, which lets a lookup by number index it directly, while a
 * lookup by name searches it from the front. Catalogue and the lookup by number hand out the list
 * itself or a pointer into it; the lookup by name gives back a bare number. Nothing here changes
 * after compilation, so the calls can come in whatever order suits the caller.
 */
#include "core/Catalogue.h"

#include <cctype>

#include "platform/Names.h"

namespace velmor {

namespace {

// The place of a row matters as much as its contents: the row for number n must stand at index n,
// so WriteTextString, 35h, is the row at index 53. A number without an operation keeps its place
// with a "Reserved" row, because dropping it would move the rows after it down by one. A new
// function goes at the end, together with a larger FunctionCount, which also sizes the handler
// array of ApiTable. ApiTable.cpp does not read these rows, so editing a name or description here
// leaves its handlers as they are. The outer pair of braces is the std::array, the inner pair the
// plain array inside it.
constexpr std::array<CatalogueEntry, FunctionCount> Entries = {{
    {0x00, "ClearScreen", Subsystem::Graphics, "whole screen to the background"},
    {0x01, "Beep", Subsystem::Core, "fixed short tone"},
    {0x02, "ReadEvent", Subsystem::Input, "read an event"},
    {0x03, "SetDisplayMode", Subsystem::Graphics,
     "graphics or text mode; patches functions 06h, 0Ah, 47h"},
    {0x04, "DrawMenuBar", Subsystem::Menus, "menu bar"},
    {0x05, "RunMenu", Subsystem::Menus, "pull-down menu"},
    {0x06, "PaintScreen", Subsystem::Graphics, "text mode: as 41h; graphics: nothing"},
    {0x07, "ResetService", Subsystem::Core, "ServiceState to its defaults"},
    {0x08, "DrawCharacter", Subsystem::Text, "one character in a cell"},
    {0x09, "EndDisplay", Subsystem::Graphics, "pointer off, back to text mode unless `keepScreen`"},
    {0x0A, "DrawString", Subsystem::Text, "string in cells; in text mode the handler of 35h"},
    {0x0B, "PollEvent", Subsystem::Input, "poll for an event"},
    {0x0C, "DrawWindowFrame", Subsystem::Text, "window frame"},
    {0x0D, "DrawGlyphBlock", Subsystem::Text, "block of consecutive glyphs"},
    {0x0E, "InvertCells", Subsystem::Graphics, "invert a CellRect"},
    {0x0F, "SaveCells", Subsystem::Graphics, "CellRect into the save buffer"},
    {0x10, "RestoreCells", Subsystem::Graphics, "save buffer back into a CellRect"},
    {0x11, "ClearCells", Subsystem::Graphics, "CellRect to the background"},
    {0x12, "DarkenCells", Subsystem::Graphics, "CellRect to black"},
    {0x13, "PatternCells", Subsystem::Graphics, "CellRect with a two-byte pattern"},
    {0x14, "DrawRaisedCharacter", Subsystem::Text, "one character raised by scan lines"},
    {0x15, "DrawRaisedString", Subsystem::Text, "string raised by scan lines"},
    {0x16, "PlayTone", Subsystem::Core, "tone of a frequency for a duration"},
    {0x17, "Delay", Subsystem::Core, "wait a number of milliseconds"},
    {0x18, "ResetWithReentry", Subsystem::Core, "register a re-entry point, then reset"},
    {0x19, "LeaveNestedRun", Subsystem::Programs, "leave a nested run"},
    {0x1A, "SetNormalPolarity", Subsystem::Graphics, "dark on light"},
    {0x1B, "SetInversePolarity", Subsystem::Graphics, "light on dark"},
    {0x1C, "DrawGlyphBox", Subsystem::Text, "glyph box"},
    {0x1D, "RemoveGlyphBox", Subsystem::Text, "remove a glyph box"},
    {0x1E, "ChooseGridCell", Subsystem::Controls, "choose a grid cell"},
    {0x1F, "DrawBoxWithIcon1", Subsystem::Text, "glyph box with the first icon"},
    {0x20, "DrawBoxWithIcon2", Subsystem::Text, "glyph box with the second icon"},
    {0x21, "DrawPlainGlyphBox", Subsystem::Text, "plain glyph box"},
    {0x22, "ChooseGridCellFrom", Subsystem::Controls, "choose a grid cell from a start cell"},
    {0x23, "GetScreenMetrics", Subsystem::Graphics, "columns, rows, pixels, colours, planes"},
    {0x24, "SetScreenLines", Subsystem::Graphics, "200, 350 or 480 scan lines"},
    {0x25, "PlotPixel", Subsystem::Graphics, "one pixel in the drawing colour"},
    {0x26, "SetSpareByte", Subsystem::Core, "stores a byte nothing reads"},
    {0x27, "SetSaveUnder", Subsystem::Text, "save-under switch"},
    {0x28, "DrawIconGrid", Subsystem::Text, "icon grid"},
    {0x29, "SetListBoxText", Subsystem::Controls, "list box labels and text"},
    {0x2A, "OpenWindow", Subsystem::Text, "open a window"},
    {0x2B, "CloseWindow", Subsystem::Text, "close a window"},
    {0x2C, "DrawWindowTitle", Subsystem::Text, "window title"},
    {0x2D, "SetDesktopPattern", Subsystem::Graphics, "set `desktopPattern`"},
    {0x2E, "SetSaveBuffer", Subsystem::Graphics, "register the save buffer"},
    {0x2F, "GetSaveBuffer", Subsystem::Graphics, "return the save buffer in the client's form"},
    {0x30, "SetTextModeAttribute", Subsystem::Text, "set `textModeAttribute`"},
    {0x31, "GetTextModeAttribute", Subsystem::Text, "get `textModeAttribute`"},
    {0x32, "SetDrawColour", Subsystem::Graphics, "drawing colour"},
    {0x33, "GetDrawColour", Subsystem::Graphics, "drawing colour"},
    {0x34, "GetGlyphSize", Subsystem::Text, "get glyph size"},
    {0x35, "WriteTextString", Subsystem::Text, "string on the text screen"},
    {0x36, "SetGlyphSize", Subsystem::Text, "set glyph size"},
    {0x37, "GetAccessoryMenu", Subsystem::Programs, "accessory menu texts"},
    {0x38, "RunAccessory", Subsystem::Programs, "start an accessory"},
    {0x39, "ClipboardRequest", Subsystem::Programs, "clipboard request to the host or accessory"},
    {0x3A, "GetClipboardRequest", Subsystem::Programs, "read the clipboard request"},
    {0x3B, "SetClipboardReply", Subsystem::Programs, "set the clipboard reply"},
    {0x3C, "FillPaperArea", Subsystem::Fill, "seed fill up to a boundary of the paper colour"},
    {0x3D, "PatternFillPaperArea", Subsystem::Fill, "patterned seed fill, paper rule"},
    {0x3E, "SetBrush", Subsystem::Graphics, "brush of shape operation 6"},
    {0x3F, "ColourCells", Subsystem::Graphics, "CellRect in a colour, or text attributes"},
    {0x40, "RestoreCellsMono", Subsystem::Graphics, "one saved plane into all planes"},
    {0x41, "PaintTextScreen", Subsystem::Graphics, "text attribute for the whole text screen"},
    {0x42, "PaintDesktop", Subsystem::Graphics, "desktop pattern from a row down"},
    {0x43, "SetFirstGlyphCode", Subsystem::Text, "set `firstGlyphCode`"},
    {0x44, "GetFirstGlyphCode", Subsystem::Text, "get `firstGlyphCode`"},
    {0x45, "PrintCharacter", Subsystem::Core, "one character to a printer port"},
    {0x46, "GetStatus", Subsystem::Core, "return and clear `statusCode`"},
    {0x47, "DrawFormattedString", Subsystem::Text,
     "formatted string; in text mode the handler of 4Ch"},
    {0x48, "DrawLine", Subsystem::Graphics, "line between two pixels"},
    {0x49, "DrawBox", Subsystem::Graphics, "rectangle outline"},
    {0x4A, "CellsToPixels", Subsystem::Core, "SI times 8"},
    {0x4B, "PixelsToCells", Subsystem::Core, "SI divided by 8"},
    {0x4C, "WriteFormattedTextString", Subsystem::Text, "formatted string on the text screen"},
    {0x4D, "Reserved", Subsystem::Core, "no operation"},
    {0x4E, "DrawStringToControl", Subsystem::Text, "string, stopping at control codes"},
    {0x4F, "DrawTitleBar", Subsystem::Text, "title bar"},
    {0x50, "SetMainFont", Subsystem::Text, "set FontSlot 0"},
    {0x51, "GetMainFont", Subsystem::Text, "get FontSlot 0"},
    {0x52, "SetListBoxEdgeExits", Subsystem::Controls, "list box edge exits"},
    {0x53, "DrawWideEllipse", Subsystem::Graphics,
     "ellipse outline, vertical radius half the horizontal"},
    {0x54, "FillArea", Subsystem::Fill, "seed fill"},
    {0x55, "RunCommandList", Subsystem::Commands, "run a command list"},
    {0x56, "SetScrollNoFill", Subsystem::Graphics, "scrolls leave the vacated area alone"},
    {0x57, "GetListBoxEdgeExits", Subsystem::Controls, "list box edge exits"},
    {0x58, "GetTextCursor", Subsystem::Text, "text cursor and string end"},
    {0x59, "Reserved", Subsystem::Core, "no operation"},
    {0x5A, "SetKeyModeRatio", Subsystem::Input, "key-mode pointer ratio"},
    {0x5B, "Reserved", Subsystem::Core, "no operation"},
    {0x5C, "Reserved", Subsystem::Core, "no operation"},
    {0x5D, "SetPlayback", Subsystem::Input, "playback queue"},
    {0x5E, "DrawEllipse", Subsystem::Graphics,
     "ellipse by one of seven shape operations, optionally recorded"},
    {0x5F, "PatternFillArea", Subsystem::Fill, "patterned seed fill"},
    {0x60, "GetImage", Subsystem::Fill, "plane transfer"},
    {0x61, "PutImage", Subsystem::Graphics, "PlaneImage at a pixel position, clipped"},
    {0x62, "ReadMouse", Subsystem::Input, "pointer position and buttons"},
    {0x63, "SetPointerRatio", Subsystem::Input, "pointer speed"},
    {0x64, "InitHorizontalScrollBar", Subsystem::Controls, "horizontal scroll bar"},
    {0x65, "MoveHorizontalThumbLeft", Subsystem::Controls, "horizontal thumb left"},
    {0x66, "MoveHorizontalThumbRight", Subsystem::Controls, "horizontal thumb right"},
    {0x67, "SetHorizontalThumb", Subsystem::Controls, "set the horizontal thumb"},
    {0x68, "SetHotKeyScanCodes", Subsystem::Menus, "hot-key scan codes"},
    {0x69, "ClearHotKeys", Subsystem::Controls, "clear the hot keys"},
    {0x6A, "GetLastSelection", Subsystem::Input, "last selection result"},
    {0x6B, "MenuMemoryOn", Subsystem::Menus, "menu memory on"},
    {0x6C, "MenuMemoryOff", Subsystem::Menus, "menu memory off"},
    {0x6D, "XorPatternCells", Subsystem::Graphics, "XOR a CellRect with `xorPattern`"},
    {0x6E, "SetXorPattern", Subsystem::Graphics, "set `xorPattern`"},
    {0x6F, "GetXorPattern", Subsystem::Graphics, "get `xorPattern`"},
    {0x70, "ResetKeepingScreen", Subsystem::Core, "partial reset, sets `keepScreen`"},
    {0x71, "SetMenuMemory", Subsystem::Menus, "menu memory pointer"},
    {0x72, "GetMenuMemory", Subsystem::Menus, "menu memory pointer"},
    {0x73, "SetMenuMemoryIndex", Subsystem::Menus, "menu memory index"},
    {0x74, "GetMenuMemoryIndex", Subsystem::Menus, "menu memory index"},
    {0x75, "SetMenuMemoryRestore", Subsystem::Menus, "menu memory restore switch"},
    {0x76, "GetMenuMemoryRestore", Subsystem::Menus, "menu memory restore switch"},
    {0x77, "ShowPointer", Subsystem::Input, "show the pointer"},
    {0x78, "HidePointer", Subsystem::Input, "hide the pointer"},
    {0x79, "ResetPointer", Subsystem::Input, "reset the pointer"},
    {0x7A, "SetPointerPosition", Subsystem::Input, "move the pointer"},
    {0x7B, "SetPointerWindow", Subsystem::Input, "pointer window"},
    {0x7C, "SetPointerShape", Subsystem::Input, "pointer shape"},
    {0x7D, "ResetPointerWindow", Subsystem::Input, "pointer window to the whole screen"},
    {0x7E, "SetSparePair", Subsystem::Programs, "store a word pair nothing reads"},
    {0x7F, "ListSystemFonts", Subsystem::Controls, "system font catalogue"},
    {0x80, "SelectSystemFont", Subsystem::Controls, "select a font of the system font data"},
    {0x81, "GetHostValues", Subsystem::Controls, "system font header values"},
    {0x82, "GetHotKeySettings", Subsystem::Menus, "get hot keys"},
    {0x83, "RunProgram", Subsystem::Programs, "run a child program"},
    {0x84, "EnterReentryPoint", Subsystem::Programs, "enter the registered re-entry point"},
    {0x85, "WrapMenuTitlesOn", Subsystem::Menus, "menu titles wrap"},
    {0x86, "WrapMenuTitlesOff", Subsystem::Menus, "menu titles stop at the ends"},
    {0x87, "WrapMenuItemsOn", Subsystem::Menus, "menu items wrap"},
    {0x88, "WrapMenuItemsOff", Subsystem::Menus, "menu items stop at the ends"},
    {0x89, "DrawTextAt", Subsystem::Graphics, "proportional string at a pixel position"},
    {0x8A, "DrawCharAt", Subsystem::Graphics, "one proportional character at a pixel position"},
    {0x8B, "DrawOpaqueTextAt", Subsystem::Graphics, "proportional string with its background"},
    {0x8C, "SetCharSpacing", Subsystem::Graphics, "pixels added after each proportional character"},
    {0x8D, "DrawOpaqueCharAt", Subsystem::Graphics,
     "one proportional character with its background"},
    {0x8E, "GetGlyphMetrics", Subsystem::Text, "width, rows and top of one proportional glyph"},
    {0x8F, "Reserved", Subsystem::Core, "no operation"},
    {0x90, "SelectDisplayKind", Subsystem::Graphics, "as 03h without switching the video mode"},
    {0x91, "GetVideoMode", Subsystem::Graphics, "video mode from the BIOS; sets `videoSegment`"},
    {0x92, "XorTextAt", Subsystem::Graphics, "proportional string XORed onto the screen"},
    {0x93, "XorCharAt", Subsystem::Graphics, "one proportional character XORed"},
    {0x94, "ScrollDown", Subsystem::Graphics, "cell window down by rows"},
    {0x95, "ScrollUp", Subsystem::Graphics, "cell window up by rows"},
    {0x96, "TestHotKey", Subsystem::Menus, "hot-key test"},
    {0x97, "XorBox", Subsystem::Graphics, "XOR rectangle outline"},
    {0x98, "DrawNumber", Subsystem::Text, "decimal number"},
    {0x99, "SetTabMode", Subsystem::Text, "tab mode of formatted strings"},
    {0x9A, "GetFontMetrics", Subsystem::Text, "line height and metrics of the font in slot 0"},
    {0x9B, "ClearPixels", Subsystem::Graphics, "PixelRect to the background"},
    {0x9C, "PaintPixels", Subsystem::Graphics, "PixelRect in the drawing colour"},
    {0x9D, "XorPixel", Subsystem::Graphics, "XOR one pixel"},
    {0x9E, "XorHorizontalLine", Subsystem::Graphics, "XOR a horizontal line"},
    {0x9F, "XorVerticalLine", Subsystem::Graphics, "XOR a vertical line"},
    {0xA0, "SetButtonKeys", Subsystem::Input, "set `buttonKeys`"},
    {0xA1, "SetKeyMode", Subsystem::Input, "key mode on or off"},
    {0xA2, "XorLine", Subsystem::Graphics, "XOR line between two pixels"},
    {0xA3, "SetColourScheme", Subsystem::Controls, "set `colourScheme`"},
    {0xA4, "GetColourScheme", Subsystem::Controls, "get `colourScheme`"},
    {0xA5, "InvertPixels", Subsystem::Graphics, "invert a PixelRect"},
    {0xA6, "GetScreenLinesCode", Subsystem::Graphics, "1, 2 or 5 for 200, 350, 480 lines"},
    {0xA7, "GetPathDrive", Subsystem::Core, "drive letter of the configured path"},
    {0xA8, "SetHotKeyRanges", Subsystem::Menus, "hot-key ranges"},
    {0xA9, "XorGlyphBlock", Subsystem::Text, "block of glyphs XORed"},
    {0xAA, "ElementColoursOff", Subsystem::Text, "element colours off"},
    {0xAB, "ElementColoursOn", Subsystem::Text, "element colours on"},
    {0xAC, "SetListBoxIcons", Subsystem::Controls, "list box icons"},
    {0xAD, "SetListBoxLabels", Subsystem::Controls, "list box labels"},
    {0xAE, "SetListBoxItems", Subsystem::Controls, "list box items"},
    {0xAF, "ShowListBox", Subsystem::Controls, "show the list box"},
    {0xB0, "RunListBox", Subsystem::Controls, "run the list box"},
    {0xB1, "SaveListBox", Subsystem::Controls, "save the list box"},
    {0xB2, "RestoreListBox", Subsystem::Controls, "restore the list box"},
    {0xB3, "InitVerticalScrollBar", Subsystem::Controls, "vertical scroll bar"},
    {0xB4, "MoveVerticalThumbUp", Subsystem::Controls, "vertical thumb up"},
    {0xB5, "MoveVerticalThumbDown", Subsystem::Controls, "vertical thumb down"},
    {0xB6, "SetVerticalThumb", Subsystem::Controls, "set the vertical thumb"},
    {0xB7, "SaveScrollBars", Subsystem::Controls, "save the scroll bars"},
    {0xB8, "RestoreScrollBars", Subsystem::Controls, "restore the scroll bars"},
    {0xB9, "Reserved", Subsystem::Core, "no operation"},
    {0xBA, "Reserved", Subsystem::Core, "no operation"},
    {0xBB, "SetHostPresent", Subsystem::Programs, "host present switch"},
    {0xBC, "GetHostPresent", Subsystem::Programs, "host present switch"},
    {0xBD, "EditLine", Subsystem::Controls, "edit a line"},
    {0xBE, "ScrollLeft", Subsystem::Graphics, "cell window left by columns"},
    {0xBF, "ScrollRight", Subsystem::Graphics, "cell window right by columns"},
    {0xC0, "SetCommandTail", Subsystem::Programs, "set the command tail for a child program"},
    {0xC1, "ReadKeyAtCursor", Subsystem::Controls, "read a key at the text cursor"},
    {0xC2, "DrawButtonLabel", Subsystem::Text, "button label"},
    {0xC3, "SetHotKeyList", Subsystem::Menus, "hot-key list"},
    {0xC4, "PutMonoImage", Subsystem::Graphics, "one-plane image into all planes"},
    {0xC5, "AccessClipWindow", Subsystem::Graphics, "get or set the cell or pixel clip window"},
    {0xC6, "FillPixels", Subsystem::Graphics, "PixelRect in an explicit colour"},
    {0xC7, "SetTransparentText", Subsystem::Text, "get or set `transparentText`"},
    {0xC8, "AccessPlaneMask", Subsystem::Graphics, "get or set `planeEnableMask`"},
    {0xC9, "ScrollDownPixels", Subsystem::Graphics, "byte-column window down by scan lines"},
    {0xCA, "ScrollUpPixels", Subsystem::Graphics, "byte-column window up by scan lines"},
    {0xCB, "RegisterRegionChain", Subsystem::Input, "register the region chain"},
    {0xCC, "RegisterGridExport", Subsystem::Input, "register the grid export"},
    {0xCD, "RegisterKeyHook", Subsystem::Input, "register the key hook"},
    {0xCE, "AwaitEvent", Subsystem::Input, "wait for an event"},
    {0xCF, "TrackRegion", Subsystem::Input, "track a region press"},
    {0xD0, "SetSoftPointer", Subsystem::Input, "software pointer"},
    {0xD1, "AccessEventState", Subsystem::Input, "read or change the event state"},
    {0xD2, "AccessFontSlot", Subsystem::Text, "set or get one FontSlot"},
    {0xD3, "SetGreyedGlyphs", Subsystem::Text, "greyed or plain cell glyphs"},
    {0xD4, "GetScrollBarState", Subsystem::Core,
     "thumb positions and steps of the two scroll bars"},
    {0xD5, "DrawColouredString", Subsystem::Text, "string of character and colour pairs"},
    {0xD6, "Configure", Subsystem::Core, "configuration sub-functions 0 to 7"},
}};

// Stops the build when a row is out of place, since the lookup by number trusts the index without
// comparing the number it finds. Gaps, duplicates and swapped rows show up the same way: with the
// row for 59h removed, index 59h would hold 5Ah. Too many rows are refused by the array itself.
// Too few are not, because the language fills the missing ones with default values; a number 0 in
// such a row differs from its index and is caught here. The lambda is called on the spot, and its
// result has to be a constant expression, which is why Entries is constexpr.
static_assert(
    [] {
        // The loop runs over FunctionCount and not over the rows written above, so default-filled
        // rows at the end are tested too. The last round compares D6h with index 214. The first
        // mismatch ends the check, and the message does not say which row it was; to find it, look
        // for the first number that does not follow on from the row before.
        for (int i = 0; i < FunctionCount; ++i)
            if (Entries[i].number != i) return false;
        // Reached when number and index agree in the whole table, which also proves that no number
        // occurs twice, since two rows cannot share an index.
        return true;
    }(),
    "the catalogue lists every number once, in order");

}  // namespace

// Gives the whole table in number order, for callers that want to walk it or index it by function
// number. It is a reference to constant data that lasts as long as the program, so it can be kept
// and nothing has to be freed. The "Reserved" rows are included: a caller that lists the functions
// meets that name seven times, at 4Dh, 59h, 5Bh, 5Ch, 8Fh, B9h and BAh, and has to tell them apart
// by number.
const std::array<CatalogueEntry, FunctionCount>& Catalogue() {
    return Entries;
}

// Finds an entry by using the number as the index, which the compile-time check on the table makes
// correct. The parameter can hold 256 values but the table has 215 rows, so the bound is tested
// first: D6h gives the row at index 214, while D7h to FFh give a null pointer that the caller must
// test for. A reserved number still gives an entry, so a non-null result does not mean that the
// function does something. The pointer leads into the constant table and is not the caller's to
// free.
const CatalogueEntry* FindFunction(std::uint8_t number) {
    return number < FunctionCount ? &Entries[number] : nullptr;
}

// Turns a function name into its number by searching the table twice, first for the exact spelling
// and then with the looser comparison. The result is an optional because 0 is a real answer:
// "ClearScreen" gives 00h, so a caller must ask whether there is a value and not whether the value
// is nonzero. Where several rows share a name the lowest number is returned, so "Reserved" gives
// 4Dh and the other six reserved numbers cannot be reached by name.
std::optional<std::uint8_t> FindFunction(std::string_view name) {
    // The exact pass covers the whole table before the looser one begins. If both tests shared one
    // loop, an early row that differs from the name in case alone would win over a later row
    // spelled exactly as asked.
    for (const auto& e : Entries)
        if (name == e.name) return e.number;
    // Runs when no row had the exact spelling, for instance for "beep", which does not equal
    // "Beep" in the pass above. What counts as the same name is left to SameNameIgnoringCase, and
    // the first row it accepts is taken, so table order decides here as well.
    for (const auto& e : Entries)
        if (SameNameIgnoringCase(name, e.name)) return e.number;
    // Both passes failed. No number is set aside to mean "not found"; the empty optional says it,
    // and reading a value from it without a test is an error in the caller.
    return std::nullopt;
}

// Gives the lower-case word for a subsystem, such as "menus" for the entry of RunMenu. The words
// are string literals, so the pointer stays valid for the whole run and must be neither freed nor
// written through. The subsystem has to come from the entry itself, since neither the number nor
// the wording of a function settles it: GetImage, 60h, is listed under fill and its neighbour
// PutImage, 61h, under graphics.
const char* SubsystemName(Subsystem subsystem) {
    // The switch has no default label on purpose of checking: compilers that warn about unhandled
    // enumerators can then point here when a subsystem is added to the enumeration without a word
    // for it.
    switch (subsystem) {
        case Subsystem::Core:
            return "core";
        case Subsystem::Graphics:
            return "graphics";
        case Subsystem::Text:
            return "text";
        case Subsystem::Menus:
            return "menus";
        case Subsystem::Controls:
            return "controls";
        case Subsystem::Input:
            return "input";
        case Subsystem::Fill:
            return "fill";
        case Subsystem::Commands:
            return "commands";
        case Subsystem::Programs:
            return "programs";
    }
    // Reached for a value that matches none of the cases, such as an integer cast to Subsystem.
    // Returning a printable string keeps the result non-null, so callers can print it without a
    // test, and the function does not run off its end without a value.
    return "?";
}

}  // namespace velmor
