/*
 * Writes a printer page out as a PNG, reads it back through libpng as grey bytes and probes single
 * pixels. One test passes the writer an open stream, the other goes through a key script's page:
 * directive. The fixture gives each test a fresh temporary directory and a standard page, then
 * drops the script, the queued keys and the installed writer.
 */
#include "printing/page_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "platform/processes/memory.h"
#include "printing/printer_page.h"
#include "test_support.h"

namespace {

class PagePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/ethnosim-page-picture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        SetUpStandardPage(page);
    }
    void TearDown() override {
        DropKeyScript();
        ClearKeyQueue();
        // The writer was given the address of the fixture's page, which dies with the test.
        InstallPagePictureWriter(nullptr);
        std::filesystem::remove_all(directory);
    }
    std::string directory;
    PrinterPage page;
};

struct GreyPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;  // one byte a pixel, 0 black .. 255 white
    uint8_t At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
};

bool ReadPicture(const std::string& path, GreyPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two libpng calls: PNG_IMAGE_SIZE and the conversion to one byte a pixel both
    // depend on it.
    image.format = PNG_FORMAT_GRAY;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.grey.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows packed without padding, as At's y * width + x assumes.
    return png_image_finish_read(&image, nullptr, picture.grey.data(), 0, nullptr) != 0;
}

TEST_F(PagePictureTest, ThePageIsBlackDotsOnWhiteAtPageSize) {
    PutPagePixel(page, 1, 1, 1);
    // The last column and row of a 944 by 1559 page, counted from 0.
    PutPagePixel(page, 943, 1558, 1);
    PutPagePixel(page, 10, 300, 1);
    const std::string path = directory + "/page.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string error;
    ASSERT_TRUE(WritePagePictureTo(page, file, error)) << error;
    // Closing flushes the stream before the file is read back.
    ASSERT_EQ(std::fclose(file), 0);

    GreyPicture picture;
    ASSERT_TRUE(ReadPicture(path, picture));
    EXPECT_EQ(picture.width, 944);
    EXPECT_EQ(picture.height, 1559);
    int black = 0;
    for (uint8_t value : picture.grey) black += value == 0;
    EXPECT_EQ(black, 3);
    EXPECT_EQ(picture.At(1, 1), 0);
    EXPECT_EQ(picture.At(943, 1558), 0);
    EXPECT_EQ(picture.At(10, 300), 0);
    EXPECT_EQ(picture.At(0, 0), 255);
}

TEST_F(PagePictureTest, ThePageDirectiveOfAKeyScriptWritesIt) {
    InstallPagePictureWriter(&page);
    // The far corner is inclusive: (3, 2) is black, (4, 2) stays white.
    FillPageBox(page, 1, 1, 3, 2);
    const std::string path = directory + "/script.png";
    std::string error;
    ASSERT_TRUE(LoadKeyScript("page:" + path + " Esc", error)) << error;
    TakeNextScriptKey();

    GreyPicture picture;
    ASSERT_TRUE(ReadPicture(path, picture));
    EXPECT_EQ(picture.At(3, 2), 0);
    EXPECT_EQ(picture.At(4, 2), 255);
}

}  // namespace
