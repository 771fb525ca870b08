#pragma once
// Base of the on-screen item tests: a GL test with fresh statics, the game's
// font (data/fonts) as the default font, found through the source folder so
// the tests run from any working folder, the game's item texts with a few
// extra texts of the test as the current language, and helpers that find
// where a drawn picture has ink and compare a screenshot with a golden PNG.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/TextPixelTest.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "support/GoldenPicture.hpp"

namespace itemscreen::test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

class ItemScreenFixture : public orvexfl::test::TextPixelTest {
 protected:
  // extraTexts: "<section ...>...</section>" elements added to the language.
  void begin(const std::string& extraTexts) {
    using orvex::common::Lang;
    oldTrace_ = rt::Trace::setFunction(&quiet);
    if (!orvexfl::Assets::assets) orvexfl::Assets::assets = rt::make<rt::StringMap<rt::Ref<orvexfl::Asset>>>();
    for (const char* f : {"data/fonts/font.fnt", "data/fonts/font_0.png"})
      orvexfl::Assets::assets->set(rt::String(f),
                                   rt::make<orvexfl::Asset>(rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/" + f)));
    std::string all = readFile(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/items.xml");
    const size_t from = all.find("<lang"), to = all.find("</lang>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string lang = all.substr(from, to - from) + extraTexts + "</lang>";
    Lang::loadLanguage(*rt::Xml::parseElement(rt::String(lang)), rt::String("data/"));
    Lang::setLang(rt::String("en"));
    font = Lang::getFontCached(rt::String("data/fonts/font.fnt"));
    ASSERT_TRUE(font);
    orvex::text::FontManager::defaultFont->value = rt::Dynamic(font);
    started_ = true;
  }
  void TearDown() override {
    finish();
    orvex::common::Lang::reset();
    TextPixelTest::TearDown();
  }
  // Gives the trace back; tests that start more fixtures after `begin` call
  // it before ending those.
  void finish() {
    if (started_) rt::Trace::setFunction(oldTrace_);
    started_ = false;
  }

  // Rows y0..y1 (inclusive) that hold a pixel farther than `far` from
  // `paper` on some channel, within the columns x0..x1; y0 > y1 when none.
  static std::pair<int, int> inkRows(const platform::display::BitmapData& shot, uint32_t paper, int far = 48,
                                     int x0 = 0, int x1 = W - 1) {
    int top = H, bottom = -1;
    for (int y = 0; y < H; ++y)
      for (int x = x0; x <= x1; ++x) {
        const uint32_t c = static_cast<uint32_t>(shot.getPixel32(x, y));
        bool ink = false;
        for (int s : {16, 8, 0}) ink |= std::abs(int((c >> s) & 255) - int((paper >> s) & 255)) > far;
        if (ink) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          break;
        }
      }
    return {top, bottom};
  }

  // The screenshot against the golden PNG at `name` under tests/mining/item/
  // golden/: every channel within `tolerance`, allowing a few stray pixels
  // (drivers may round glyph edges differently). CRAGMERE_UPDATE_GOLDEN=1
  // rewrites the golden instead.
  void compareWithGolden(const rt::Ref<platform::display::BitmapData>& shot, const std::string& name,
                         int tolerance = 24, int strayPixels = 12) {
    testsupport::compareWithGolden(shot, "tests/mining/item/golden/" + name, tolerance, strayPixels);
  }

  rt::Ref<orvex::text::Font> font;

 private:
  rt::TraceFn oldTrace_ = nullptr;
  bool started_ = false;
};

}  // namespace itemscreen::test
