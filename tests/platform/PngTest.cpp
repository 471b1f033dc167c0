// Screenshots as PNG files: pixels kept exactly, the 4:3 pixel aspect, the
// 4:3 and scaled shapes, palette files, and failures reported, not hidden.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Png.h"

namespace velmor {
namespace {

// Gives each test a directory of its own, named after the process and the test, so that parallel
// runs can't overwrite each other's files. Everything in it is deleted when the test ends, passed
// or failed.
class PngFiles : public ::testing::Test {
protected:
    PngFiles() {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmor-png-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    ~PngFiles() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A screen of the given lines with every colour in a pattern that no scaling hides.
    static Rgba Screen(int lines) {
        Rgba image{640, lines, {}};
        // The colour number moves on every 3 pixels and by 7 from line to line, so a line swapped
        // with its neighbour shows up. Only palette colours are used, which the palette file test
        // relies on.
        image.pixels.resize(640u * lines);
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 640; ++x)
                image.pixels[y * 640 + x] = Vga::Palette()[(x / 3 + y * 7) & 15];
        return image;
    }

    std::filesystem::path dir_;
};

TEST_F(PngFiles, AsStoredKeepsThePixelsAndRecordsTheScreenAspect) {
    const struct {
        int lines;
        std::uint32_t x, y;
    } screens[] = {{200, 12, 5}, {350, 48, 35}, {400, 6, 5}, {480, 1, 1}};
    for (const auto& screen : screens) {
        Rgba image = Screen(screen.lines);
        std::string error;
        ASSERT_TRUE(WritePng(Path("shot.png"), image, {}, &error)) << error;
        Rgba back;
        PngInfo info;
        ASSERT_TRUE(ReadPng(Path("shot.png"), back, &error, &info)) << error;
        EXPECT_EQ(back.width, 640);
        EXPECT_EQ(back.height, screen.lines);
        EXPECT_TRUE(back.pixels == image.pixels) << screen.lines;
        EXPECT_TRUE(info.hasAspect);
        EXPECT_EQ(info.xPixelsPerUnit, screen.x) << screen.lines;
        EXPECT_EQ(info.yPixelsPerUnit, screen.y) << screen.lines;
        EXPECT_FALSE(info.indexed);
    }
    PixelAspect aspect = FourThreeAspect(640, 200);
    EXPECT_DOUBLE_EQ(double(aspect.x) / aspect.y, 2.4);  // pixels 2.4 times taller than wide
}

TEST_F(PngFiles, FourThreeRepeatsLinesAndScaleRepeatsPixels) {
    Rgba image = Screen(200);
    std::string error;
    PngOptions fourThree;
    fourThree.shape = PngShape::FourThree;
    ASSERT_TRUE(WritePng(Path("tall.png"), image, fourThree, &error)) << error;
    Rgba back;
    PngInfo info;
    ASSERT_TRUE(ReadPng(Path("tall.png"), back, &error, &info)) << error;
    ASSERT_EQ(back.width, 640);
    ASSERT_EQ(back.height, 480);
    // The repeated lines already carry the 4:3 shape; an uneven aspect here would make a viewer
    // stretch the picture twice.
    EXPECT_EQ(info.xPixelsPerUnit, info.yPixelsPerUnit);  // square pixels now
    for (int y = 0; y < 480; ++y) {
        int source = y * 200 / 480;
        ASSERT_TRUE(std::equal(back.pixels.begin() + y * 640, back.pixels.begin() + (y + 1) * 640,
                               image.pixels.begin() + source * 640))
            << "line " << y << " should repeat line " << source;
    }

    PngOptions doubled;
    doubled.scale = 2;
    doubled.writeAspect = false;
    ASSERT_TRUE(WritePng(Path("big.png"), image, doubled, &error)) << error;
    ASSERT_TRUE(ReadPng(Path("big.png"), back, &error, &info)) << error;
    ASSERT_EQ(back.width, 1280);
    ASSERT_EQ(back.height, 400);
    EXPECT_FALSE(info.hasAspect);
    // The steps are odd, so the samples fall on both copies of doubled pixels and lines: x = 3 and
    // x = 6 read source pixels 1 and 3.
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 1280; x += 3)
            ASSERT_EQ(back.pixels[y * 1280 + x], image.pixels[(y / 2) * 640 + x / 2])
                << x << "," << y;
}

TEST_F(PngFiles, PaletteFilesStoreTheSixteenColoursExactly) {
    Rgba image = Screen(350);
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(Path("planes.png"), image, Vga::Palette(), {}, &error)) << error;
    Rgba back;
    PngInfo info;
    ASSERT_TRUE(ReadPng(Path("planes.png"), back, &error, &info)) << error;
    EXPECT_TRUE(info.indexed);
    // Sixteen colours fit exactly in 4 bits per pixel.
    EXPECT_EQ(info.bitDepth, 4);
    EXPECT_EQ(info.xPixelsPerUnit, 48u);
    EXPECT_TRUE(back.pixels == image.pixels);

    image.pixels[641] = 0xFF123456;
    EXPECT_FALSE(WriteIndexedPng(Path("bad.png"), image, Vga::Palette(), {}, &error));
    EXPECT_NE(error.find("pixel (1, 1)"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(Path("bad.png")));
}

TEST_F(PngFiles, FailuresSayWhy) {
    Rgba image = Screen(200);
    std::string error;
    PngOptions badScale;
    badScale.scale = 0;
    EXPECT_FALSE(WritePng(Path("x.png"), image, badScale, &error));
    EXPECT_NE(error.find("scale"), std::string::npos) << error;

    // The parent directories don't exist and the writer doesn't create them; the message must
    // carry the path.
    EXPECT_FALSE(WritePng(Path("missing/dir/x.png"), image, {}, &error));
    EXPECT_NE(error.find("missing/dir/x.png"), std::string::npos) << error;

    // An image without pixels is refused rather than written as an empty picture.
    EXPECT_FALSE(WritePng(Path("empty.png"), Rgba{}, {}, &error));

    Rgba back;
    EXPECT_FALSE(ReadPng(Path("none.png"), back, &error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ReadPng opens the file.
    std::ofstream(Path("text.png")) << "this is not a picture";
    EXPECT_FALSE(ReadPng(Path("text.png"), back, &error));
    EXPECT_NE(error.find("text.png"), std::string::npos) << error;

    // A file cut short fails while its rows are read.
    ASSERT_TRUE(WritePng(Path("whole.png"), image, {}, &error)) << error;
    auto size = std::filesystem::file_size(Path("whole.png"));
    // The cut is made on a copy, after the whole file was written successfully, so the failure
    // below comes from the missing half.
    std::filesystem::copy_file(Path("whole.png"), Path("cut.png"));
    std::filesystem::resize_file(Path("cut.png"), size / 2);
    EXPECT_FALSE(ReadPng(Path("cut.png"), back, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velmor
