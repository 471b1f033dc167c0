#include "Screenshot.h"

#if __has_include("platform/Png.h")
#include "platform/Png.h"
#define VELMOR_PLATFORM_PNG 1
#else
#include <png.h>

#include <cstdio>
#include <numeric>
#include <vector>
#endif

namespace velmor {

Rgba CaptureScreen(const Vga& vga) {
    Rgba image;
    vga.Render(image);
    return image;
}

#ifdef VELMOR_PLATFORM_PNG

bool WriteScreenshot(const std::string& path, const Rgba& image, bool fourThree, std::string& error) {
    PngOptions options;
    options.shape = fourThree ? PngShape::FourThree : PngShape::AsStored;
    return WritePng(path, image, options, &error);
}

#else

bool WriteScreenshot(const std::string& path, const Rgba& image, bool fourThree, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "the screen is empty";
        return false;
    }
    const int outHeight = fourThree ? image.width * 3 / 4 : image.height;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 4);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, image.width, outHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!fourThree) {
            std::uint32_t x = 3u * static_cast<std::uint32_t>(image.width);
            std::uint32_t y = 4u * static_cast<std::uint32_t>(image.height);
            std::uint32_t g = std::gcd(x, y);
            png_set_pHYs(png, info, x / g, y / g, PNG_RESOLUTION_UNKNOWN);
        }
        png_write_info(png, info);
        for (int y = 0; y < outHeight; ++y) {
            int from = fourThree ? y * image.height / outHeight : y;
            const std::uint32_t* src = &image.pixels[static_cast<std::size_t>(from) * image.width];
            for (int x = 0; x < image.width; ++x) {
                std::uint32_t p = src[x];
                row[x * 4 + 0] = static_cast<std::uint8_t>(p);
                row[x * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
                row[x * 4 + 2] = static_cast<std::uint8_t>(p >> 16);
                row[x * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    std::fclose(file);
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path;
    }
    return ok;
}

#endif

}  // namespace velmor
