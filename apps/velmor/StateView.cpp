#include "StateView.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace velmor {

namespace {

StateReading Number(std::int64_t v, int widthBytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*llX", widthBytes * 2, static_cast<long long>(v));
    return {text, v};
}

template <typename T>
StateReading Num(T v) {
    return Number(static_cast<std::int64_t>(v), static_cast<int>(sizeof(T)));
}

StateReading Far(FarPtr p) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", p.segment, p.offset);
    return {text, std::nullopt};
}

template <std::size_t N>
StateReading Bytes(const std::array<std::uint8_t, N>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char one[4];
        std::snprintf(one, sizeof one, "%s%02X", text.empty() ? "" : ",", b);
        text += one;
    }
    return {text, std::nullopt};
}

StateReading Path(const ServiceState& s) {
    std::string text = "\"";
    for (char c : s.configPath) {
        if (c == 0) break;
        text += c;
    }
    return {text + "\"", std::nullopt};
}

StateReading FontSlots(const ServiceState& s) {
    std::string text;
    for (FarPtr p : s.context.run.fontSlots) {
        if (!text.empty()) text += ',';
        text += Far(p).text;
    }
    return {text, std::nullopt};
}

#define VELMOR_NUM(name, expr)                                \
    {                                                         \
        name, [](const ServiceState& s) { return Num(expr); } \
    }

constexpr std::array<StateVariable, 44> Table = {{
    VELMOR_NUM("statusCode", s.statusCode),
    VELMOR_NUM("pathDrive", s.pathDrive),
    {"configPath", Path},
    {"systemFont", [](const ServiceState& s) { return Far(s.systemFont); }},
    {"colourScheme", [](const ServiceState& s) { return Bytes(s.colourScheme); }},
    VELMOR_NUM("elementColoursOn", s.context.elementColoursOn),
    VELMOR_NUM("keepScreen", s.context.keepScreen),
    VELMOR_NUM("tabMode", s.context.tabMode),
    {"desktopPattern", [](const ServiceState& s) { return Bytes(s.context.desktopPattern); }},
    VELMOR_NUM("scrollNoFill", s.context.scrollNoFill),
    VELMOR_NUM("saveUnderOn", s.context.saveUnderOn),
    {"saveBuffer", [](const ServiceState& s) { return Far(s.context.saveBuffer); }},
    {"saveBufferGiven", [](const ServiceState& s) { return Far(s.context.saveBufferGiven); }},
    {"fontSlots", FontSlots},
    {"xorPattern", [](const ServiceState& s) { return Bytes(s.context.run.xorPattern); }},
    VELMOR_NUM("normalPolarity", s.context.run.normalPolarity),
    VELMOR_NUM("transparentText", s.context.run.transparentText),
    VELMOR_NUM("planeEnableMask", s.context.run.planeEnableMask),
    VELMOR_NUM("drawColour", s.context.run.drawColour),
    VELMOR_NUM("textModeAttribute", s.context.run.textModeAttribute),
    VELMOR_NUM("clipLeft", s.context.run.clipLeft),
    VELMOR_NUM("clipTop", s.context.run.clipTop),
    VELMOR_NUM("clipRight", s.context.run.clipRight),
    VELMOR_NUM("clipBottom", s.context.run.clipBottom),
    VELMOR_NUM("leftColumn", s.context.run.leftColumn),
    VELMOR_NUM("topRow", s.context.run.topRow),
    VELMOR_NUM("rightColumn", s.context.run.rightColumn),
    VELMOR_NUM("bottomRow", s.context.run.bottomRow),
    VELMOR_NUM("glyphCellWidth", s.context.run.glyphCellWidth),
    VELMOR_NUM("glyphCellHeight", s.context.run.glyphCellHeight),
    VELMOR_NUM("glyphBlitter", static_cast<std::uint8_t>(s.context.run.glyphBlitter)),
    VELMOR_NUM("charSpacing", s.context.run.charSpacing),
    VELMOR_NUM("textMode", s.textMode),
    VELMOR_NUM("screenLines", s.screenLines),
    VELMOR_NUM("textRows", s.textRows),
    VELMOR_NUM("videoSegment", s.videoSegment),
    VELMOR_NUM("textRow", s.textRow),
    VELMOR_NUM("textColumn", s.textColumn),
    VELMOR_NUM("textAttribute", s.textAttribute),
    VELMOR_NUM("firstGlyphCode", s.firstGlyphCode),
    VELMOR_NUM("stringEnd", s.stringEnd),
    VELMOR_NUM("loopsPerMs", s.loopsPerMs),
    VELMOR_NUM("altSeen", s.altSeen),
    VELMOR_NUM("altTap", s.altTap),
}};

#undef VELMOR_NUM

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::span<const StateVariable> StateVariables() {
    return Table;
}

const StateVariable* FindStateVariable(std::string_view name) {
    for (const StateVariable& v : Table)
        if (name == v.name) return &v;
    for (const StateVariable& v : Table)
        if (SameName(name, v.name)) return &v;
    return nullptr;
}

}  // namespace velmor
