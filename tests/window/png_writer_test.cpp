// The screenshot PNG read back with libpng, and the names that overwrite nothing.
#include "platform/screen/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What ReadPicture found in a file. The rows in indices follow one another without padding, so
// pixel (x, y) is at y * width + x.
struct Picture {
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> indices;  // one byte a pixel
};

// Returns false when the file does not open or libpng reports an error; picture may be partly
// filled by then.
bool ReadPicture(const std::string& path, Picture& picture) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports an error by jumping back to this point, where
  // setjmp then returns non-zero. It must therefore stand before the first call that reads the
  // file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.bitDepth = png_get_bit_depth(png, info);
  picture.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // The colours belong to libpng's info structure, so they are copied before it is destroyed.
  // Without a palette in the file, the vector stays empty.
  if (png_get_PLTE(png, info, &colours, &count) != 0)
    picture.palette.assign(colours, colours + count);
  // Must come before png_read_update_info, which puts it into effect; otherwise a row of depth 4
  // would arrive with two pixels in each byte.
  png_set_packing(png);  // indices one a byte, whatever the depth
  png_read_update_info(png, info);
  picture.indices.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    png_read_row(png, &picture.indices[y * picture.width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// Gives each test a fresh directory, so that Entries can show exactly which files a call left
// there.
class PngWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quorvan-png-test-XXXXXX";
    // mkdtemp writes the real name over the X's, so name is a writable array and is copied to dir_
    // only afterwards.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    screen_ = std::make_unique<Framebuffer>();
    // Every colour, in stripes and at the odd columns that share a byte.
    for (int y = 0; y < kScreenHeight; ++y) {
      // Pixel (17, 2) gets (17 + 6 + 1) % 16 = 8. Neighbours in a row always differ, so two pixels
      // swapped within a byte would show.
      for (int x = 0; x < kScreenWidth; ++x) screen_->pixels[y][x] = (x + 3 * y + x / 16) % 16;
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sorted, because a directory is listed in no particular order; only the top level is listed.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
  std::unique_ptr<Framebuffer> screen_;
};

TEST_F(PngWriterTest, RoundTripKeepsEveryPixelAndThePalette) {
  const std::string path = dir_ + "/shot.png";
  ASSERT_TRUE(WritePng(*screen_, path));
  Picture picture;
  ASSERT_TRUE(ReadPicture(path, picture));
  EXPECT_EQ(picture.width, kScreenWidth);
  EXPECT_EQ(picture.height, kScreenHeight);
  EXPECT_EQ(picture.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(picture.bitDepth == 4 || picture.bitDepth == 8);
  ASSERT_EQ(picture.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(picture.palette[i].red, kPalette[i].r) << "colour " << i;
    EXPECT_EQ(picture.palette[i].green, kPalette[i].g) << "colour " << i;
    EXPECT_EQ(picture.palette[i].blue, kPalette[i].b) << "colour " << i;
  }
  int wrong = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // wrong++ runs only for a pixel that differs, so wrong counts them all while just the first
      // five are reported one by one.
      if (picture.indices[y * kScreenWidth + x] != screen_->pixels[y][x] && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Nothing but the picture is left: the temporary was renamed into place.
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(PngWriterTest, ReplacesAnOldFileWhole) {
  const std::string path = dir_ + "/shot.png";
  // The temporary stream closes at the end of this statement, so the old text is in the file
  // before WritePng starts.
  std::ofstream(path) << "an old file, longer than nothing";
  ASSERT_TRUE(WritePng(*screen_, path));
  Picture picture;
  ASSERT_TRUE(ReadPicture(path, picture));
  EXPECT_EQ(picture.width, kScreenWidth);
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(PngWriterTest, FailsCleanlyWhereItCannotWrite) {
  EXPECT_FALSE(WritePng(*screen_, dir_ + "/missing/shot.png"));
  // A directory in the way of the rename: the temporary must not stay behind.
  fs::create_directory(dir_ + "/taken.png");
  // A file cannot be renamed over a directory, and the one inside also keeps taken.png from being
  // removed as empty.
  fs::create_directory(dir_ + "/taken.png/inside");
  EXPECT_FALSE(WritePng(*screen_, dir_ + "/taken.png"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken.png"});
}

TEST_F(PngWriterTest, ScreenshotNamesTakeTheFirstFreeNumber) {
  std::ofstream(dir_ + "/quorvan-001.png") << "kept";
  std::ofstream(dir_ + "/quorvan-003.png") << "kept";
  EXPECT_EQ(ReserveScreenshotName(dir_), dir_ + "/quorvan-002.png");
  // 004 and not 002 again: the first call has already taken its name. The slash at the end of the
  // directory is not doubled in the result.
  EXPECT_EQ(ReserveScreenshotName(dir_ + "/"), dir_ + "/quorvan-004.png");
  std::ifstream first(dir_ + "/quorvan-001.png");
  std::string text;
  first >> text;
  EXPECT_EQ(text, "kept");
  // Where no file can be made, the name comes back empty.
  EXPECT_EQ(ReserveScreenshotName(dir_ + "/missing"), "");
}

}  // namespace
