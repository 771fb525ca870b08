#pragma once
// Shared pieces of the formatted and reveal text tests: four small fonts
// installed as the default font and the font map's "bold", "italic" and
// "mono", captured trace lines, and a readable form of a glyph map.
//
// Every font has glyphs for the codes 33 to 126: 8 x 10 images (page x =
// (code - 33) x 8, tile code - 33) advancing 9; "W" is 10 wide and advances
// 10, so a run of 20 W is exactly 200 wide; the space advances 4 and has no
// image. Line height 12, baseline 0.75. Fonts are told apart by name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::test {

inline std::vector<std::string>& tracedLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void captureTrace(const rt::Dynamic& v, const rt::PosInfos&) { tracedLines().push_back(v.toString().std()); }

inline rt::Ref<orvex::text::Font> makeTestFont(const char* name) {
  using orvex::text::Character;
  auto f = rt::make<orvex::text::Font>();
  f->fontName = name;
  f->lineHeight = 12;
  f->baseline = 0.75;
  f->characters = rt::make<rt::IntMap<rt::Ref<Character>>>();
  auto add = [&](int32_t id, int32_t x, int32_t w, double adv) {
    auto c = rt::make<Character>(f);
    c->id = id;
    c->x = x;
    c->width = w;
    c->height = w > 0 ? 10 : 0;
    c->xadvance = adv;
    f->characters->set(id, c);
  };
  add(32, 0, 0, 4);
  for (int32_t code = 33; code < 127; ++code) add(code, (code - 33) * 8, code == 'W' ? 10 : 8, code == 'W' ? 10 : 9);
  f->userData = rt::Dynamic(
      rt::make<orvexfl::_TextSprite::FontRenderer>(f, rt::make<platform::display::BitmapData>(1024, 16, true, 0)));
  return f;
}

inline rt::Ref<orvex::common::mutables::Mutable> holding(const rt::Dynamic& v) {
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(v);
  return m;
}

class FormattedTextFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    rt::ClassInfo::resetAllStatics();
    tracedLines().clear();
    previousTrace_ = rt::Trace::setFunction(&captureTrace);
    regular = makeTestFont("Regular");
    boldFont = makeTestFont("Bold");
    italicFont = makeTestFont("Italic");
    mono = makeTestFont("Mono");
    using orvex::text::FontManager;
    FontManager::defaultFont = holding(rt::Dynamic(regular));
    FontManager::font_map = rt::make<rt::StringMap<rt::Ref<orvex::common::mutables::Mutable>>>();
    FontManager::font_map->set("bold", holding(rt::Dynamic(boldFont)));
    FontManager::font_map->set("italic", holding(rt::Dynamic(italicFont)));
    FontManager::font_map->set("mono", holding(rt::Dynamic(mono)));
    FontManager::font_map->set("empty", rt::make<orvex::common::mutables::Mutable>());  // no font yet
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    orvex::text::CharacterPos::ROUND = true;
    rt::ClassInfo::resetAllStatics();
    platform::Lib::reset();
  }

  // "Font/colour" (colour in hex) -> the codes of the group's glyphs, for
  // every non-empty group.
  static std::map<std::string, std::string> groups(const rt::Ref<FormattedTextBase::GlyphMap>& map) {
    std::map<std::string, std::string> out;
    for (const rt::Dynamic& key : map->keys()) {
      auto f = key.as<orvex::text::Font>();
      const std::string name = f ? f->fontName.std() : key.toString().std();
      for (const int32_t color : map->get(key)->keys()) {
        std::string text;
        for (const auto& p : map->get(key)->get(color)->items()) text += static_cast<char>(p->id);
        if (text.empty()) continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(color));
        out[name + "/" + hex] = text;
      }
    }
    return out;
  }

  rt::Ref<orvex::text::Font> regular, boldFont, italicFont, mono;

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

}  // namespace orvexfl::test
