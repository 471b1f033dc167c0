/*
 * Converts between Rgba pictures and PNG files through libpng. Writing checks the picture, applies
 * shape and scale, packs the pixels into rows and passes an EncodeJob to WriteFile, which opens
 * the file and runs Encode. Reading takes two steps, BeginDecode for the header and FinishDecode
 * for the rows, because the buffers are sized from the header and have to be made outside the
 * functions a longjmp can leave. Messages from libpng travel through an ErrorSink into the
 * caller's error string.
 */
#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace velmor {

namespace {

// libpng reports errors by longjmp. The functions that call it with setjmp in
// force hold only trivially destructible locals, so the jump skips no
// destructor; buffers are made by their callers.
struct ErrorSink {
    // Its owners zero it, so it reads as an empty string until libpng reports something.
    char message[200];
};

// libpng requires an error handler not to return. The message is copied first, cut to fit if need
// be, and the jump then lands at the setjmp of whichever function is running libpng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Everything the encoder needs, ready before it starts.
struct EncodeJob {
    std::uint32_t width;
    std::uint32_t height;
    int bitDepth;
    int colourType;
    // Borrowed, like the palette: the caller's vectors must live until WriteFile returns. A null
    // palette means there is no PLTE chunk to write.
    png_bytep* rows;
    const png_color* palette;
    int paletteSize;
    bool writeAspect;
    PixelAspect aspect;
};

bool Encode(std::FILE* file, const EncodeJob& job, ErrorSink& sink) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below resumes here with a nonzero result. Neither png nor info
    // is changed after this point, so both still have defined values for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, job.width, job.height, job.bitDepth, job.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and the aspect have to be set before png_write_info, which writes the chunks
    // that come ahead of the image data.
    if (job.palette) png_set_PLTE(png, info, job.palette, job.paletteSize);
    if (job.writeAspect)
        png_set_pHYs(png, info, job.aspect.x, job.aspect.y, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    png_write_image(png, job.rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture as the file will hold it: shape and scale applied.
Rgba Shaped(const Rgba& image, const PngOptions& options) {
    const int s = options.scale;
    int lines = image.height;
    // The height follows from the width alone, rounded to nearest: 640 gives (1920 + 2) / 4 = 480
    // lines. A width of 1 still gives 1 line, so the division by lines below never meets 0.
    if (options.shape == PngShape::FourThree) lines = (image.width * 3 + 2) / 4;
    Rgba out;
    out.width = image.width * s;
    out.height = lines * s;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        int sourceLine = y / s;
        if (options.shape == PngShape::FourThree)
            sourceLine =
                static_cast<int>(static_cast<long long>(sourceLine) * image.height / lines);
        const std::uint32_t* from =
            &image.pixels[static_cast<std::size_t>(sourceLine) * image.width];
        std::uint32_t* to = &out.pixels[static_cast<std::size_t>(y) * out.width];
        for (int x = 0; x < out.width; ++x) to[x] = from[x / s];
    }
    return out;
}

bool CheckPicture(const Rgba& image, const PngOptions& options, std::string* error) {
    if (options.scale < 1 || options.scale > MaxPngScale)
        return Fail(error, "scale " + std::to_string(options.scale) + " is not 1 to " +
                               std::to_string(MaxPngScale));
    // The signs are tested before the casts, which would turn a negative size into a huge one.
    // Shaped indexes the pixels without checks of its own and relies on this exact count.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return Fail(error, "the picture has no pixels or not width x height of them");
    // 64-bit arithmetic keeps the products below from overflowing for very large sides.
    long long side = std::max(image.width, image.height);
    if (side * options.scale > MaxPngSide || image.width * 3LL / 4 * options.scale > MaxPngSide)
        return Fail(error, "the picture would be larger than " + std::to_string(MaxPngSide) +
                               " pixels a side");
    return true;
}

bool WriteFile(const std::string& path, EncodeJob& job, std::string* error) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
    ErrorSink sink{};
    bool written = Encode(file.get(), job, sink);
    // Buffered data may reach the disk only at the close, so its result counts as part of the
    // write. Releasing the pointer first prevents a second close by FileCloser.
    bool closed = std::fclose(file.release()) == 0;
    if (written && closed) return true;
    std::remove(path.c_str());
    return Fail(error, "cannot write " + path + ": " + (written ? "close failed" : sink.message));
}

PixelAspect AspectFor(const Rgba& image, const PngOptions& options) {
    // Repeated lines already make the pixels square, so the default 1:1 applies. Otherwise the
    // unscaled size will do, since scaling multiplies both sides alike and leaves the ratio
    // unchanged.
    if (options.shape == PngShape::FourThree) return {};
    return FourThreeAspect(image.width, image.height);
}

std::uint8_t Channel(std::uint32_t pixel, int index) {
    // Index 0 is the lowest byte, red, and 3 is alpha, which is also the order of the bytes in an
    // RGBA row.
    return static_cast<std::uint8_t>(pixel >> (8 * index));
}

}  // namespace

PixelAspect FourThreeAspect(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::uint32_t x = 3u * static_cast<std::uint32_t>(width);
    std::uint32_t y = 4u * static_cast<std::uint32_t>(height);
    // Both values are positive here, so the divisor is at least 1. For 640 x 350, 1920 and 1400
    // share 40, giving 48:35.
    std::uint32_t common = std::gcd(x, y);
    return {x / common, y / common};
}

bool WritePng(const std::string& path, const Rgba& image, const PngOptions& options,
              std::string* error) {
    if (!CheckPicture(image, options, error)) return false;
    Rgba shaped = Shaped(image, options);
    const std::size_t rowBytes = static_cast<std::size_t>(shaped.width) * 4;
    // The pixels are split by shifts rather than copied as words, so the file's byte order does
    // not depend on the host's.
    std::vector<std::uint8_t> bytes(rowBytes * shaped.height);
    for (std::size_t i = 0; i < shaped.pixels.size(); ++i)
        for (int c = 0; c < 4; ++c) bytes[i * 4 + c] = Channel(shaped.pixels[i], c);
    std::vector<png_bytep> rows(shaped.height);
    // These pointers lead into bytes, which must not be resized before the file is written.
    for (int y = 0; y < shaped.height; ++y) rows[y] = bytes.data() + y * rowBytes;
    EncodeJob job{static_cast<std::uint32_t>(shaped.width),
                  static_cast<std::uint32_t>(shaped.height),
                  8,
                  PNG_COLOR_TYPE_RGB_ALPHA,
                  rows.data(),
                  nullptr,
                  0,
                  options.writeAspect,
                  AspectFor(image, options)};
    return WriteFile(path, job, error);
}

bool WriteIndexedPng(const std::string& path, const Rgba& image,
                     std::span<const std::uint32_t> palette, const PngOptions& options,
                     std::string* error) {
    if (!CheckPicture(image, options, error)) return false;
    if (palette.empty() || palette.size() > 256)
        return Fail(error, "a palette has 1 to 256 colours");
    // Every pixel must be a palette colour; finding it once per picture pixel
    // keeps the scaled copy cheap.
    Rgba indices = image;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The whole 32-bit value has to match, alpha included. If the palette holds a colour
        // twice, the first entry is used.
        std::size_t k = 0;
        while (k < palette.size() && palette[k] != image.pixels[i]) ++k;
        if (k == palette.size()) {
            char colour[12];
            std::snprintf(colour, sizeof colour, "%08X", static_cast<unsigned>(image.pixels[i]));
            return Fail(error, "pixel (" + std::to_string(i % image.width) + ", " +
                                   std::to_string(i / image.width) + ") has colour " + colour +
                                   ", which is not in the palette");
        }
        indices.pixels[i] = static_cast<std::uint32_t>(k);
    }
    // Shaped can work on indices as if they were colours because it only repeats pixels and never
    // blends them.
    Rgba shaped = Shaped(indices, options);
    const int bitDepth = palette.size() <= 16 ? 4 : 8;
    const int perByte = 8 / bitDepth;
    // Rounds up to whole bytes: 5 pixels at 4 bits need (5 + 1) / 2 = 3 bytes, the last half of
    // which stays 0.
    const std::size_t rowBytes = (static_cast<std::size_t>(shaped.width) + perByte - 1) / perByte;
    std::vector<std::uint8_t> bytes(rowBytes * shaped.height, 0);
    for (int y = 0; y < shaped.height; ++y) {
        for (int x = 0; x < shaped.width; ++x) {
            auto index = static_cast<std::uint8_t>(
                shaped.pixels[static_cast<std::size_t>(y) * shaped.width + x]);
            std::uint8_t& byte = bytes[y * rowBytes + x / perByte];
            // PNG puts the left pixel in the high half of the byte, so indices 3 and 10 become
            // 3Ah. The OR depends on the buffer having been filled with zeros.
            if (bitDepth == 8)
                byte = index;
            else
                byte |= static_cast<std::uint8_t>(index << (x % 2 == 0 ? 4 : 0));
        }
    }
    std::vector<png_bytep> rows(shaped.height);
    for (int y = 0; y < shaped.height; ++y) rows[y] = bytes.data() + y * rowBytes;
    std::vector<png_color> colours(palette.size());
    for (std::size_t k = 0; k < palette.size(); ++k)
        colours[k] = {Channel(palette[k], 0), Channel(palette[k], 1), Channel(palette[k], 2)};
    EncodeJob job{static_cast<std::uint32_t>(shaped.width),
                  static_cast<std::uint32_t>(shaped.height),
                  bitDepth,
                  PNG_COLOR_TYPE_PALETTE,
                  rows.data(),
                  colours.data(),
                  static_cast<int>(colours.size()),
                  options.writeAspect,
                  AspectFor(image, options)};
    return WriteFile(path, job, error);
}

namespace {

// State carried from BeginDecode to FinishDecode. It lives in ReadPng, outside the functions that
// can be jumped out of, so the libpng structures can be freed whichever step fails.
struct DecodeSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorSink sink{};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::size_t rowBytes = 0;
    PngInfo found;
};

// Reads the header and sets the transforms to 8-bit RGBA.
bool BeginDecode(std::FILE* file, DecodeSession& s) {
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.sink, OnPngError, OnPngWarning);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    // The failure paths free nothing here; SessionEnd in ReadPng does it.
    if (!s.info) return false;
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, file);
    // Set before the header is read, so an oversized picture fails as a libpng error before any
    // buffer is sized from it.
    png_set_user_limits(s.png, MaxPngSide, MaxPngSide);
    png_read_info(s.png, s.info);
    int depth = 0, colourType = 0;
    png_get_IHDR(s.png, s.info, &s.width, &s.height, &depth, &colourType, nullptr, nullptr,
                 nullptr);
    // Taken from the header before the transforms are set, so it describes the file as stored.
    s.found.bitDepth = depth;
    s.found.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    int unit = 0;
    s.found.hasAspect =
        png_get_pHYs(s.png, s.info, &s.found.xPixelsPerUnit, &s.found.yPixelsPerUnit, &unit) != 0;
    // Expansion turns palette entries into RGB, small grey depths into 8 bits and tRNS data into
    // alpha. The next two calls reduce 16-bit samples and spread grey over three channels.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    // Opaque alpha is added only when the file has neither an alpha channel nor a tRNS chunk;
    // otherwise pixels would end up with a fifth byte.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(s.png);
    // Has to follow all the transforms, so that the row size read next is that of the converted
    // rows.
    png_read_update_info(s.png, s.info);
    s.rowBytes = png_get_rowbytes(s.png, s.info);
    return true;
}

bool FinishDecode(DecodeSession& s, png_bytep* rows) {
    // The jump target set in BeginDecode became invalid when that function returned, so a new one
    // is needed before libpng is called again.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, Rgba& image, std::string* error, PngInfo* info) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return Fail(error, "cannot open " + path + ": " + std::strerror(errno));
    DecodeSession s;
    struct SessionEnd {
        DecodeSession& s;
        // Runs on every return below and, being declared after the file, before the file is
        // closed.
        ~SessionEnd() { png_destroy_read_struct(&s.png, &s.info, nullptr); }
    } end{s};
    if (!BeginDecode(file.get(), s))
        return Fail(error, "cannot read " + path + ": " + s.sink.message);
    // The buffer and the conversion loop below count on exactly four bytes per pixel.
    if (s.rowBytes != static_cast<std::size_t>(s.width) * 4)
        return Fail(error, "cannot read " + path + ": not convertible to 8-bit RGBA");
    std::vector<std::uint8_t> bytes(s.rowBytes * s.height);
    std::vector<png_bytep> rows(s.height);
    for (png_uint_32 y = 0; y < s.height; ++y) rows[y] = bytes.data() + y * s.rowBytes;
    if (!FinishDecode(s, rows.data()))
        return Fail(error, "cannot read " + path + ": " + s.sink.message);
    // The caller's picture is first touched here, so a failed read leaves it as it was.
    image.width = static_cast<int>(s.width);
    image.height = static_cast<int>(s.height);
    image.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t* p = &bytes[i * 4];
        // The reverse of Channel: bytes 11h, 22h, 33h, FFh become FF332211h.
        image.pixels[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                          std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    if (info) *info = s.found;
    return true;
}

}  // namespace velmor
