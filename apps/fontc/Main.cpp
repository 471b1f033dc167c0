// fontc: velmor's font tool. It builds the host's system font block and the
// adapter's character generator as C++ sources for the build, and draws the
// sample picture of the fonts for the documentation.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "CppSource.h"
#include "Error.h"
#include "FontList.h"
#include "Sample.h"
#include "SystemFontBlock.h"
#include "TextModeFont.h"

#ifndef VELMOR_ASSETS_DIR
// The build may define this and the two paths below itself. Each must be a string literal, because
// Usage joins them with its text at compile time.
#define VELMOR_ASSETS_DIR "assets"
#endif
#ifndef VELMOR_FONT_DIR
#define VELMOR_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
#ifndef VELMOR_TEXT_FONT
#define VELMOR_TEXT_FONT "/usr/share/fonts/opentype/terminus/terminus-normal.otb"
#endif

namespace velmor::fontc {
namespace {

constexpr const char* Usage =
    "usage: fontc build-system OUT.cpp [options]   the system font block\n"
    "       fontc build-textfont OUT.cpp [options] the 8 x 16 character generator\n"
    "       fontc sample OUT.png [options]         the picture of all fonts\n"
    "options:\n"
    "  --assets DIR     glyph art and font list (default " VELMOR_ASSETS_DIR
    ")\n"
    "  --bank0 FILE     art of bank 0 (default DIR/systemfont-bank0.txt)\n"
    "  --bank1 FILE     art of bank 1 (default DIR/systemfont-bank1.txt)\n"
    "  --fonts FILE     font list (default DIR/fontlist.txt)\n"
    "  --font-dir DIR   where the font list's files are (default " VELMOR_FONT_DIR
    ")\n"
    "  --text-font FILE 8 x 16 bitmap font (default " VELMOR_TEXT_FONT
    ")\n"
    "  --verbose        report what was built\n";

// The command line after parsing. Defaults are worked out when a value is asked for, not while
// parsing, so the order of the options does not matter.
struct Options {
    std::string command;
    std::string output;
    std::map<std::string, std::string> values;
    bool verbose = false;

    std::string Get(const std::string& name, const std::string& fallback) const {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    std::string Assets() const { return Get("--assets", VELMOR_ASSETS_DIR); }
    // An explicit file wins over the assets directory: with --assets art and no --bank0 the result
    // is art/systemfont-bank0.txt, while a --bank0 path is used as given, without the directory in
    // front.
    std::string Bank0() const { return Get("--bank0", Assets() + "/systemfont-bank0.txt"); }
    std::string Bank1() const { return Get("--bank1", Assets() + "/systemfont-bank1.txt"); }
    std::string Fonts() const { return Get("--fonts", Assets() + "/fontlist.txt"); }
    std::string FontDir() const { return Get("--font-dir", VELMOR_FONT_DIR); }
    std::string TextFont() const { return Get("--text-font", VELMOR_TEXT_FONT); }
};

// Reads argv[1] and argv[2] unchecked, so Run must first have made sure that argc is at least 3.
// Options are accepted whether or not the command uses them.
Options ParseOptions(int argc, char** argv) {
    Options options;
    options.command = argv[1];
    options.output = argv[2];
    static const char* const Known[] = {"--assets", "--bank0",    "--bank1",
                                        "--fonts",  "--font-dir", "--text-font"};
    for (int i = 3; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--verbose") {
            options.verbose = true;
            continue;
        }
        bool known = false;
        for (const char* k : Known) known = known || name == k;
        // An option in last place has no value to take, so it is refused like an unknown one.
        if (!known || i + 1 >= argc)
            throw Error("unknown or incomplete option '" + name + "'\n" + Usage);
        // The next argument is taken whatever it looks like, even if it starts with two dashes,
        // and the loop then steps past it. A repeated option keeps its last value.
        options.values[name] = argv[++i];
    }
    return options;
}

struct BuiltSystemFont {
    CellBank bank0;
    CellBank bank1;
    std::vector<std::uint8_t> block;
};

// Shared by build-system and sample, so the picture is drawn from a block made in the same way as
// the one that is built in. Art and font list are read before FreeType starts, so faults in them
// are reported first.
BuiltSystemFont BuildSystemFont(const Options& options) {
    BuiltSystemFont built;
    // Bank 0 alone gets a reserved list, because the header fields of the block overlay its first
    // glyphs.
    built.bank0 = ReadBankArt(options.Bank0(), HeaderGlyphs);
    built.bank1 = ReadBankArt(options.Bank1());
    const FontList list = ReadFontList(options.Fonts());
    FtLibrary library;
    std::vector<RenderedFont> fonts;
    int defaultFont = 0;
    for (const FontSpec& entry : list.fonts) {
        fonts.push_back(RenderProportionalFont(library, entry, options.FontDir()));
        // Taken after the push, so the number counts from 1 as the block's header wants it: the
        // third font gives 3, and 0 remains when no line is marked default.
        if (entry.isDefault) defaultFont = static_cast<int>(fonts.size());
        if (options.verbose) {
            std::printf("fontc: %-16s %5zu bytes, line %2d, baseline %2d, %d widened\n",
                        entry.name.c_str(), fonts.back().bytes.size(), fonts.back().lineHeightPx,
                        fonts.back().baselinePx, fonts.back().widenedGlyphs);
        }
    }
    // The fonts go in with the order of the list, which defaultFont counts on; sorting or dropping
    // entries between the loop and this call would make it point to another font.
    built.block = BuildSystemFontBlock(built.bank0, built.bank1, fonts, defaultFont);
    if (options.verbose) std::printf("fontc: system font block of %zu bytes\n", built.block.size());
    return built;
}

int Run(int argc, char** argv) {
    // Too few arguments give the usage text and status 2, which sets this case apart from the
    // status 1 that main returns for errors.
    if (argc < 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const Options options = ParseOptions(argc, argv);
    if (options.command == "build-system") {
        const BuiltSystemFont built = BuildSystemFont(options);
        // The function name has to match the accessor that DefaultFont.h declares. The origin text
        // ends up inside a comment of the generated source, so each line break in it must be
        // followed by its own comment marks.
        WriteByteArraySource(
            options.output, "DefaultSystemFontData", built.block,
            "velmor's glyph art in assets/ and the DejaVu fonts of its font "
            "list\n// (Copyright (c) 2003 by Bitstream, Inc.; DejaVu changes are in "
            "public domain),\n// under the licences named in assets/LICENSES.md");
    } else if (options.command == "build-textfont") {
        // The character generator needs neither the glyph art nor the font list, so this command
        // works without the assets directory.
        FtLibrary library;
        const auto font = ConvertTextModeFont(library, options.TextFont());
        WriteByteArraySource(
            options.output, "TextModeFont8x16", font,
            options.TextFont() +
                ":\n// derived from Terminus Font, Copyright "
                "(c) 2010-2014 Dimitar Toshkov Zhekov,\n// under the SIL Open Font "
                "License 1.1 (assets/LICENSES.md)");
    } else if (options.command == "sample") {
        const BuiltSystemFont built = BuildSystemFont(options);
        // The library used inside BuildSystemFont was released when that function returned, so the
        // text font needs one of its own.
        FtLibrary library;
        const auto textFont = ConvertTextModeFont(library, options.TextFont());
        WriteSamplePicture(options.output, built.block, textFont);
    } else {
        // The command is looked at after the options, so a bad option is reported before an
        // unknown command.
        throw Error("unknown command '" + options.command + "'\n" + Usage);
    }
    return 0;
}

}  // namespace
}  // namespace velmor::fontc

// Turns exceptions into a message on stderr and status 1, so that a build step running the tool
// sees the failure and stops.
int main(int argc, char** argv) {
    try {
        return velmor::fontc::Run(argc, argv);
    } catch (const velmor::fontc::Error& error) {
        std::fprintf(stderr, "fontc: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        // Catches what the standard library throws itself, such as std::bad_alloc, which is not an
        // Error.
        std::fprintf(stderr, "fontc: %s\n", error.what());
        return 1;
    }
}
