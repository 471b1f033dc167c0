// A build without libpng (the web page's: it takes its pictures from the
// canvas): every PNG file operation fails and says why.

#include "platform/Png.h"

namespace velmor {

namespace {

bool Unavailable(std::string* error) {
    if (error != nullptr) *error = "this build of velmor has no PNG support";
    return false;
}

}  // namespace

bool WritePng(const std::string&, const Rgba&, const PngOptions&, std::string* error) {
    return Unavailable(error);
}

bool WriteIndexedPng(const std::string&, const Rgba&, std::span<const std::uint32_t>,
                     const PngOptions&, std::string* error) {
    return Unavailable(error);
}

bool ReadPng(const std::string&, Rgba&, std::string* error, PngInfo*) {
    return Unavailable(error);
}

}  // namespace velmor
