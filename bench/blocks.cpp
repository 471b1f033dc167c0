// Whole-screen and block operations through the service interrupt, as a
// client calls them, beside OpenCV and SDL2_gfx on 8-bit 640 x 480 surfaces:
// - Clear: ClearScreen beside Mat::setTo and SDL_FillRect; roofline a memset
//   of the four planes (153,600 bytes);
// - Text80x60: a screen of coloured text, 60 lines of 80 characters, each
//   line SetDrawColour and DrawString (opaque cells, font slot 0 an 8 x 8
//   font), beside a blit of the same 8 x 8 glyph bitmaps into the Mat, eight
//   bytes of ink or paper a glyph row (glyph_blit: no OpenCV call, as
//   cv::putText draws Hershey vector fonts, a different and far slower task;
//   SDL2_gfx's stringRGBA with the same font took half a second a screen on
//   the software renderer and is left out). Two rooflines: x_roofline the 8
//   stores a glyph row needs in each plane, and x_memcpy a memcpy of the four
//   planes' bytes;
// - Copy200x100: GetImage of a 200 x 100 block at x = 77 and PutImage of it
//   at x = 301, beside copyTo of the Mat's region into a buffer and back to
//   the other place, and two SDL_BlitSurface; roofline a memcpy of the plane
//   image (10,400 bytes) each way;
// - Scroll8Lines: ScrollUp of the whole screen by one row (8 scan lines),
//   beside memmove of the Mat's rows and setTo of the vacated ones (OpenCV
//   has no scroll, and copyTo of overlapping regions is not allowed);
//   roofline a memmove of the plane bytes that move and a memset of the
//   vacated ones.

#include <SDL2/SDL2_gfxPrimitives.h>

#include <cstring>
#include <memory>

#include "Peers.h"

namespace velmor::bench {
namespace {

Workload Clear() {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>();
    Workload w;
    w.velmor.run = [screen] { screen->Call(Function::ClearScreen); };
    w.AddPeer("opencv", [peer] {
        peer->mat.setTo(White);
        peer->Touched();
    });
    w.AddPeer("sdl2_gfx", [peer] {
        SDL_FillRect(peer->surface, nullptr, White);
        peer->FlushSdl();
    });
    w.roofline.run = [floor] { floor->Set(ScreenPlaneBytes); };
    return w;
}

// ---- Text -------------------------------------------------------------------

constexpr int Columns = 80, Rows = 60;

struct TextScreen {
    TextScreen() {
        for (int i = 0; i < 2048; ++i) font[i] = static_cast<std::uint8_t>(i * 37 + (i >> 3));
        for (int row = 0; row < Rows; ++row) {
            std::string line;
            for (int c = 0; c < Columns; ++c)
                line.push_back(static_cast<char>(0x20 + (row * 7 + c) % 95));
            lines.push_back(line);
        }
    }
    static std::uint8_t Colour(int row) { return static_cast<std::uint8_t>(row % 15); }
    std::array<std::uint8_t, 2048> font{};
    std::vector<std::string> lines;
};

// For each byte of glyph bits, eight bytes of FFh where a bit is set (bit 7
// the leftmost pixel, the first byte).
std::array<std::uint64_t, 256> GlyphMasks() {
    std::array<std::uint64_t, 256> m{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) m[b] |= std::uint64_t{0xFF} << (8 * i);
    return m;
}

Workload Text() {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>();
    auto text = std::make_shared<const TextScreen>();
    auto glyphs = std::make_shared<GlyphStores>();

    Registers r;
    const FarPtr font = screen->arena->Put(text->font);
    r.es = font.segment;
    r.si = font.offset;
    screen->Call(Function::SetMainFont, r);
    std::vector<FarPtr> at;
    for (const std::string& line : text->lines) at.push_back(screen->arena->PutString(line));

    Workload w;
    w.velmor.run = [screen, at] {
        for (int row = 0; row < Rows; ++row) {
            screen->SetDrawColour(TextScreen::Colour(row));
            Registers r;
            r.SetBH(static_cast<std::uint8_t>(row));
            r.es = at[row].segment;
            r.si = at[row].offset;
            screen->Call(Function::DrawString, r);
        }
    };
    // Scan line by scan line, so that the stores run along the surface.
    w.AddPeer("glyph_blit", [peer, text, masks = GlyphMasks()] {
        const std::uint64_t paper = 0x0101010101010101u * White;
        for (int row = 0; row < Rows; ++row) {
            const std::uint64_t ink = 0x0101010101010101u * TextScreen::Colour(row);
            const auto* codes = reinterpret_cast<const std::uint8_t*>(text->lines[row].data());
            for (int y = 0; y < 8; ++y) {
                std::uint8_t* line = peer->mat.ptr(row * 8 + y);
                const std::uint8_t* glyphRows = text->font.data() + y;
                for (int column = 0; column < Columns; ++column) {
                    const std::uint64_t mask = masks[glyphRows[codes[column] * 8]];
                    const std::uint64_t bytes = (ink & mask) | (paper & ~mask);
                    std::memcpy(line + column * 8, &bytes, 8);
                }
            }
        }
        peer->Touched();
    });
    w.roofline.run = [glyphs] { glyphs->Screen(); };
    w.AddFloor("x_memcpy", [floor] { floor->Copy(ScreenPlaneBytes); });
    return w;
}

// ---- Blocks -----------------------------------------------------------------

constexpr int FromX = 77, FromY = 50, ToX = 301, ToY = 250, BlockWidth = 200, BlockHeight = 100;
constexpr std::size_t ImageBytes = std::size_t{4} * ((BlockWidth + 7) / 8) * BlockHeight;

Workload Copy() {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>(ImageBytes);
    auto buffer = std::make_shared<cv::Mat>(BlockHeight, BlockWidth, CV_8UC1);
    SDL_Surface* held =
        SDL_CreateRGBSurfaceWithFormat(0, BlockWidth, BlockHeight, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_SetPaletteColors(held->format->palette, PeerSurfaces::Palette().data(), 0, 16);
    auto sdlBuffer = std::shared_ptr<SDL_Surface>(held, SDL_FreeSurface);
    auto image = [](int x, int y) {
        Registers r;
        r.bx = static_cast<std::uint16_t>(x);
        r.di = static_cast<std::uint16_t>(y);
        r.dx = BlockWidth;
        r.cx = BlockHeight;
        return r;
    };
    Workload w;
    w.velmor.run = [screen, image] {
        screen->Call(Function::GetImage, image(FromX, FromY));
        screen->Call(Function::PutImage, image(ToX, ToY));
    };
    w.AddPeer("opencv", [peer, buffer] {
        peer->mat(cv::Rect(FromX, FromY, BlockWidth, BlockHeight)).copyTo(*buffer);
        buffer->copyTo(peer->mat(cv::Rect(ToX, ToY, BlockWidth, BlockHeight)));
        peer->Touched();
    });
    w.AddPeer("sdl2_gfx", [peer, sdlBuffer] {
        SDL_Rect from{FromX, FromY, BlockWidth, BlockHeight};
        SDL_Rect to{ToX, ToY, BlockWidth, BlockHeight};
        SDL_BlitSurface(peer->surface, &from, sdlBuffer.get(), nullptr);
        SDL_BlitSurface(sdlBuffer.get(), nullptr, peer->surface, &to);
        peer->FlushSdl();
    });
    w.roofline.run = [floor] {
        floor->Copy(ImageBytes);
        floor->Copy(ImageBytes);
    };
    return w;
}

Workload Scroll() {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>(ScreenPlaneBytes);
    constexpr int Lines = 8;
    Registers r;
    r.SetAL(1);
    r.SetBH(0xFF);
    r.cx = 0x0000;  // row 0, column 0
    r.dx = 0x3B4F;  // row 59, column 79
    Workload w;
    w.velmor.run = [screen, r] { screen->Call(Function::ScrollUp, r); };
    w.AddPeer("opencv", [peer] {
        std::memmove(peer->mat.ptr(0), peer->mat.ptr(Lines), std::size_t{Width} * (Height - Lines));
        peer->mat.rowRange(Height - Lines, Height).setTo(White);
        peer->Touched();
    });
    constexpr std::size_t PlaneLine = 4 * Vga::BytesPerLine;
    w.roofline.run = [floor] {
        floor->Move(PlaneLine * (Height - Lines), PlaneLine * Lines);
        floor->Set(PlaneLine * Lines);
    };
    return w;
}

[[maybe_unused]] const int registered[] = {
    RegisterWorkload("Clear", Clear, {"opencv", "sdl2_gfx"}),
    RegisterWorkload("Text80x60", Text, {"glyph_blit"}),
    RegisterWorkload("Copy200x100", Copy, {"opencv", "sdl2_gfx"}),
    RegisterWorkload("Scroll8Lines", Scroll, {"opencv"}),
};

}  // namespace
}  // namespace velmor::bench
