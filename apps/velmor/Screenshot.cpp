#include "Screenshot.h"

#include "platform/Png.h"

namespace velmor {

Rgba CaptureScreen(const Vga& vga) {
    Rgba image;
    vga.Render(image);
    return image;
}

bool WriteScreenshot(const std::string& path, const Rgba& image, bool fourThree,
                     std::string& error) {
    PngOptions options;
    options.shape = fourThree ? PngShape::FourThree : PngShape::AsStored;
    // The screen holds only the adapter's sixteen colours: stored with them, exactly and small.
    if (WriteIndexedPng(path, image, Vga::Palette(), options, &error)) return true;
    return WritePng(path, image, options, &error);
}

}  // namespace velmor
