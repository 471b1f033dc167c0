// Shapes and seed fills through the service interrupt, as a client draws them
// (its data in the machine's memory), beside OpenCV and SDL2_gfx drawing the
// same shapes from the same random numbers on 8-bit 640 x 480 surfaces:
// - Lines10000: 10,000 random lines, each in its own colour (SetDrawColour,
//   DrawLine) beside cv::line (8-connected) and lineRGBA;
// - FilledEllipses1000 and OutlineEllipses1000: DrawEllipse operations 5 and
//   0 beside cv::ellipse (filled and one pixel thick) and filledEllipseRGBA
//   and ellipseRGBA;
// - FillOneCall: FillPaperArea inside a box scattered with black discs, a
//   picture one call fills whole (far below its 8191 span attempts), beside
//   cv::floodFill (4-connected) on the same picture;
// - FillMaze: a maze of corridors 7 pixels wide, filled in as many
//   FillPaperArea calls as a client needs (each next seed a pixel the calls
//   before left), beside one cv::floodFill. Both report ns_per_pixel filled.
// The roofline of each is the memory floor of the plane bytes the drawing
// changes (all four planes of every byte that holds a drawn pixel): a memset
// of that many bytes, in passes of the screen's size.

#include <SDL2/SDL2_gfxPrimitives.h>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <stdexcept>

#include "Peers.h"

namespace velmor::bench {
namespace {

struct Segment {
    std::int16_t x1, y1, x2, y2;
    std::uint8_t colour;
};

std::vector<Segment> RandomLines() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> xs(0, Width - 1), ys(0, Height - 1);
    std::vector<Segment> lines;
    for (int i = 0; i < 10'000; ++i) {
        const auto x1 = xs(random), y1 = ys(random), x2 = xs(random), y2 = ys(random);
        lines.push_back({static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                         static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2),
                         static_cast<std::uint8_t>(i % 15)});  // every colour but white
    }
    return lines;
}

struct Oval {
    std::int16_t x, y, a, b;
};

// Ellipses that stay on the screen, of radii 10 to 150 and 10 to 110.
std::vector<Oval> RandomEllipses() {
    std::mt19937 random(2);
    std::uniform_int_distribution<int> as(10, 150), bs(10, 110);
    std::vector<Oval> ovals;
    for (int i = 0; i < 1000; ++i) {
        const int a = as(random), b = bs(random);
        std::uniform_int_distribution<int> xs(a, Width - 1 - a), ys(b, Height - 1 - b);
        const int x = xs(random), y = ys(random);
        ovals.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)});
    }
    return ovals;
}

Workload Lines() {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>();
    auto lines = std::make_shared<const std::vector<Segment>>(RandomLines());
    auto drawOne = [screen](const Segment& s) {
        screen->SetDrawColour(s.colour);
        screen->Call(Function::DrawLine, ShapeRegisters(s.x1, s.y1, s.x2, s.y2));
    };
    std::size_t bytes = 0;
    for (const Segment& s : *lines)
        bytes +=
            screen->DrawnBytes(std::min(s.y1, s.y2), std::max(s.y1, s.y2), [&] { drawOne(s); });
    Workload w;
    w.velmor.run = [lines, drawOne] {
        for (const Segment& s : *lines) drawOne(s);
    };
    w.AddPeer("opencv", [peer, lines] {
        for (const Segment& s : *lines)
            cv::line(peer->mat, {s.x1, s.y1}, {s.x2, s.y2}, s.colour, 1, cv::LINE_8);
        peer->Touched();
    });
    w.AddPeer("sdl2_gfx", [peer, lines] {
        for (const Segment& s : *lines) {
            const SDL_Color c = PeerSurfaces::Palette()[s.colour];
            lineRGBA(peer->renderer, s.x1, s.y1, s.x2, s.y2, c.r, c.g, c.b, 255);
        }
        peer->FlushSdl();
    });
    w.roofline.run = [floor, bytes] { floor->Set(bytes); };
    return w;
}

Workload Ellipses(std::uint8_t operation) {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>();
    auto ovals = std::make_shared<const std::vector<Oval>>(RandomEllipses());
    constexpr std::uint8_t Colour = 1;
    screen->SetDrawColour(Colour);
    auto drawOne = [screen, operation](const Oval& o) {
        Registers r = ShapeRegisters(o.x, o.y, o.a, o.b);
        r.SetAL(operation);
        screen->Call(Function::DrawEllipse, r);
    };
    std::size_t bytes = 0;
    for (const Oval& o : *ovals)
        bytes += screen->DrawnBytes(o.y - o.b, o.y + o.b, [&] { drawOne(o); });
    const bool filled = operation == 5;
    Workload w;
    w.velmor.run = [ovals, drawOne] {
        for (const Oval& o : *ovals) drawOne(o);
    };
    w.AddPeer("opencv", [peer, ovals, filled] {
        for (const Oval& o : *ovals)
            cv::ellipse(peer->mat, {o.x, o.y}, {o.a, o.b}, 0, 0, 360, Colour,
                        filled ? cv::FILLED : 1, cv::LINE_8);
        peer->Touched();
    });
    w.AddPeer("sdl2_gfx", [peer, ovals, filled] {
        const SDL_Color c = PeerSurfaces::Palette()[Colour];
        for (const Oval& o : *ovals) {
            if (filled) {
                filledEllipseRGBA(peer->renderer, o.x, o.y, o.a, o.b, c.r, c.g, c.b, 255);
            } else {
                ellipseRGBA(peer->renderer, o.x, o.y, o.a, o.b, c.r, c.g, c.b, 255);
            }
        }
        peer->FlushSdl();
    });
    w.roofline.run = [floor, bytes] { floor->Set(bytes); };
    return w;
}

Workload FilledEllipses() {
    return Ellipses(5);
}
Workload OutlineEllipses() {
    return Ellipses(0);
}

// ---- Seed fills -------------------------------------------------------------

constexpr std::uint8_t FillColour = 1;
constexpr std::uint8_t Wall = 0;

struct Picture {
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(Width * Height, White);
    std::uint8_t& At(int x, int y) { return colours[static_cast<std::size_t>(y) * Width + x]; }
};

// The box of a 600 x 400 outline with 40 black discs of radius 6 to 30
// inside it, which split its rows into several spans.
Picture DiscsInABox() {
    Picture p;
    constexpr int Left = 20, Top = 40, Right = 619, Bottom = 439;
    for (int x = Left; x <= Right; ++x) p.At(x, Top) = p.At(x, Bottom) = Wall;
    for (int y = Top; y <= Bottom; ++y) p.At(Left, y) = p.At(Right, y) = Wall;
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        const int r = std::uniform_int_distribution<int>(6, 30)(random);
        const int cx = std::uniform_int_distribution<int>(Left + r + 4, Right - r - 4)(random);
        const int cy = std::uniform_int_distribution<int>(Top + r + 4, Bottom - r - 4)(random);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.At(x, y) = Wall;
    }
    return p;
}

// A maze of 79 x 59 cells of 8 pixels, walls one pixel wide on the cells'
// left and top, carved by a depth-first walk from the first cell.
Picture Maze() {
    constexpr int Columns = 79, Rows = 59, Pitch = 8;
    Picture p;
    std::fill(p.colours.begin(), p.colours.end(), Wall);
    auto open = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) p.At(x, y) = White;
    };
    std::vector<bool> seen(Columns * Rows);
    std::vector<int> path{0};
    seen[0] = true;
    std::mt19937 random(4);
    open(1, 1, Pitch - 1, Pitch - 1);
    while (!path.empty()) {
        const int cell = path.back(), cx = cell % Columns, cy = cell / Columns;
        int choices[4], n = 0;
        if (cx > 0 && !seen[cell - 1]) choices[n++] = cell - 1;
        if (cx + 1 < Columns && !seen[cell + 1]) choices[n++] = cell + 1;
        if (cy > 0 && !seen[cell - Columns]) choices[n++] = cell - Columns;
        if (cy + 1 < Rows && !seen[cell + Columns]) choices[n++] = cell + Columns;
        if (n == 0) {
            path.pop_back();
            continue;
        }
        const int next = choices[std::uniform_int_distribution<int>(0, n - 1)(random)];
        const int nx = next % Columns, ny = next / Columns;
        seen[next] = true;
        open(nx * Pitch + 1, ny * Pitch + 1, Pitch - 1, Pitch - 1);
        // The wall between the two cells: the later cell's left or top, or the earlier one's.
        const int wx = std::max(cx, nx) * Pitch, wy = std::max(cy, ny) * Pitch;
        if (nx != cx)
            open(wx, ny * Pitch + 1, 1, Pitch - 1);
        else
            open(nx * Pitch + 1, wy, Pitch - 1, 1);
        path.push_back(next);
    }
    return p;
}

// The picture on both sides; the seeds of as many FillPaperArea calls as
// fill it (the first one given, each next the first paper pixel left).
Workload Fill(const Picture& picture, cv::Point first) {
    auto screen = std::make_shared<PaperScreen>();
    auto peer = std::make_shared<PeerSurfaces>();
    auto floor = std::make_shared<MemoryFloor>();
    screen->Show(picture.colours);
    screen->SetDrawColour(FillColour);
    auto before = std::make_shared<const std::vector<std::uint32_t>>(screen->Planes());
    auto fillAt = [screen](cv::Point seed) {
        Registers r;
        r.di = static_cast<std::uint16_t>(seed.x);
        r.si = static_cast<std::uint16_t>(seed.y);
        screen->Call(Function::FillPaperArea, r);
    };
    // The area is what OpenCV fills from the first seed; the service fills it
    // in calls whose seeds are the first pixels of it each call leaves paper.
    auto original = std::make_shared<const cv::Mat>(
        cv::Mat(Height, Width, CV_8UC1, const_cast<std::uint8_t*>(picture.colours.data())).clone());
    original->copyTo(peer->mat);
    const int area = cv::floodFill(peer->mat, first, FillColour, nullptr, 0, 0, 4);
    auto inArea = [&](int at) {
        return peer->mat.data[at] == FillColour &&
               screen->vga().PixelColour(at % Width, at / Width) == White;
    };
    auto seeds = std::make_shared<std::vector<cv::Point>>();
    // A fill only turns paper pixels to its colour, so none is left before the last seed.
    for (int at = first.y * Width + first.x; at < Width * Height; ++at) {
        if (!inArea(at)) continue;
        seeds->push_back({at % Width, at / Width});
        fillAt(seeds->back());
        if (inArea(at)) throw std::logic_error("a fill filled nothing");
    }
    std::size_t changedWords = 0;
    int filled = 0;
    const std::vector<std::uint32_t> after = screen->Planes();
    for (std::size_t at = 0; at < after.size(); ++at) changedWords += after[at] != (*before)[at];
    for (int at = 0; at < Width * Height; ++at)
        filled += screen->vga().PixelColour(at % Width, at / Width) == FillColour;
    if (filled != area)
        throw std::logic_error("the fills filled " + std::to_string(filled) + " and " +
                               std::to_string(area) + " pixels");

    Workload w;
    w.velmor.run = [seeds, fillAt] {
        for (cv::Point seed : *seeds) fillAt(seed);
    };
    w.velmor.reset = [screen, before] { screen->Restore(*before); };
    w.AddPeer(
        "opencv",
        [peer, first] {
            cv::floodFill(peer->mat, first, FillColour, nullptr, 0, 0, 4);
            peer->Touched();
        },
        [peer, original] { original->copyTo(peer->mat); });
    w.roofline.run = [floor, bytes = 4 * changedWords] { floor->Set(bytes); };
    w.item = "pixel";
    w.calls = static_cast<double>(seeds->size());
    w.items = static_cast<double>(filled);
    return w;
}

Workload FillOneCall() {
    return Fill(DiscsInABox(), {21, 41});
}
Workload FillMaze() {
    return Fill(Maze(), {1, 1});
}

[[maybe_unused]] const int registered[] = {
    RegisterWorkload("Lines10000", Lines, {"opencv", "sdl2_gfx"}),
    RegisterWorkload("FilledEllipses1000", FilledEllipses, {"opencv", "sdl2_gfx"}),
    RegisterWorkload("OutlineEllipses1000", OutlineEllipses, {"opencv", "sdl2_gfx"}),
    RegisterWorkload("FillOneCall", FillOneCall, {"opencv"}),
    RegisterWorkload("FillMaze", FillMaze, {"opencv"}),
};

}  // namespace
}  // namespace velmor::bench
