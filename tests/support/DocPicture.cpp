/*
 * Compares a drawn picture with a stored PNG, or stores the picture as the new PNG when the
 * environment asks for it. Writing succeeds without any comparison, so such a run proves nothing
 * about the drawing.
 */
#include "support/DocPicture.h"

#include <cstdlib>

#include "platform/Png.h"

namespace velmor::test {

::testing::AssertionResult MatchesDocPicture(const Rgba& picture, const std::string& name,
                                             const std::string& testProgram) {
    const std::string path = std::string(VELMOR_SOURCE_DIR) + "/docs/" + name;
    PngOptions options;
    options.writeAspect = false;  // 480-line screens and cuts of them: square pixels
    std::string error;
    // Only the exact value "1" turns writing on; unset, empty or "0" all lead to the comparison.
    const char* write = std::getenv("VELMOR_WRITE_DOCS");
    if (write && std::string(write) == "1") {
        if (!WriteIndexedPng(path, picture, Vga::Palette(), options, &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    Rgba stored;
    if (!ReadPng(path, stored, &error))
        return ::testing::AssertionFailure()
               << error << " (VELMOR_WRITE_DOCS=1 build/tests/" << testProgram << " writes it)";
    // The sizes are compared too, since an 8 x 2 and a 4 x 4 picture could hold the same pixel
    // list.
    if (stored.width == picture.width && stored.height == picture.height &&
        stored.pixels == picture.pixels)
        return ::testing::AssertionSuccess();
    const std::string actual = name.substr(0, name.rfind('.')) + ".actual.png";
    WriteIndexedPng(actual, picture, Vga::Palette(), options, &error);
    return ::testing::AssertionFailure()
           << "the drawing differs from " << path << "; it is in " << actual
           << " (VELMOR_WRITE_DOCS=1 writes the docs picture anew)";
}

}  // namespace velmor::test
