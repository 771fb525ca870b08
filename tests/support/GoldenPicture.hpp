#pragma once
// Compares a screenshot with a golden PNG kept in the source tree: every
// colour channel within `tolerance`, allowing up to `strayPixels` pixels off
// (drivers may round edges differently). With CRAGMERE_UPDATE_GOLDEN=1 set
// the golden is written from the screenshot instead and the test is skipped;
// with CRAGMERE_FAILED_PICTURES set to a folder, a picture that does not
// match is written there.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/BitmapData.hpp"
#include "runtime/io/Bytes.hpp"

namespace testsupport {

// `relativePath` is below the source folder, e.g. "tests/mining/golden/x.png".
inline void compareWithGolden(const rt::Ref<platform::display::BitmapData>& shot, const std::string& relativePath,
                              int tolerance = 6, int strayPixels = 8) {
  const std::string path = std::string(CRAGMERE_SOURCE_DIR) + "/" + relativePath;
  if (std::getenv("CRAGMERE_UPDATE_GOLDEN")) {
    rt::Ref<rt::io::Bytes> png = shot->encodePNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->ptr()), static_cast<std::streamsize>(png->length()));
    GTEST_SKIP() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  ASSERT_FALSE(data.empty()) << "missing golden " << path << " (CRAGMERE_UPDATE_GOLDEN=1 writes it)";
  rt::Ref<platform::display::BitmapData> want = platform::display::BitmapData::fromBytes(
      rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  ASSERT_EQ(want->get_width(), shot->get_width());
  ASSERT_EQ(want->get_height(), shot->get_height());
  int off = 0;
  std::string first;
  for (int y = 0; y < shot->get_height(); ++y)
    for (int x = 0; x < shot->get_width(); ++x) {
      const uint32_t a = static_cast<uint32_t>(shot->getPixel32(x, y)), b = static_cast<uint32_t>(want->getPixel32(x, y));
      for (int s : {16, 8, 0})
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > tolerance) {
          if (++off <= 8) first += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
          break;
        }
    }
  EXPECT_LE(off, strayPixels) << "pixels differing from " << relativePath << ", first:" << first;
  // CRAGMERE_FAILED_PICTURES names a folder that keeps each picture that
  // did not match, under its golden's name.
  const char* keep = std::getenv("CRAGMERE_FAILED_PICTURES");
  if (off > strayPixels && keep && *keep) {
    const std::string name = relativePath.substr(relativePath.find_last_of('/') + 1);
    rt::Ref<rt::io::Bytes> png = shot->encodePNG();
    std::ofstream(std::string(keep) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->ptr()), static_cast<std::streamsize>(png->length()));
  }
}

}  // namespace testsupport
