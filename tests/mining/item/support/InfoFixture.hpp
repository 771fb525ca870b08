/*
 * Gives tests a fixed setting in which an item's info block can be drawn and compared as text.
 * SetUp loads the texts, swaps in a font of known line height, empties the registries and
 * redirects the trace; TearDown undoes this in the shared statics, so tests do not affect each
 * other. A test registers definitions from XML, draws them into the box and turns the result into
 * a listing by walking its display tree. Trace messages gather in one list shared by the capture
 * function and the fixture.
 */
#pragma once
// Shared pieces of the item info-text tests: the game's own item texts
// (data/core/lang/items.xml) as the current language, a default font whose
// line height is 12, empty item, element and tile registries, the trace
// captured, and a dump of a drawn info block as one line per display object
// (kind, position, scale, colour, text), so each test compares the whole
// block against its expected listing.

#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/Element.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Function.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace iteminfo::test {

// A static inside an inline function gives one list for the whole program, even when several test
// files include this header. It outlives each test, so SetUp clears it.
inline std::vector<std::string>& traced() {
  static std::vector<std::string> lines;
  return lines;
}
inline void capture(const rt::Dynamic& v, const rt::PosInfos&) { traced().push_back(v.toString().std()); }

// %g drops trailing zeros, so 36.0 prints as "36" and 0.25 as "0.25". It keeps six significant
// digits, so larger or finer positions are rounded in a listing.
inline std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Reads the colour back from the multipliers of the transform. A red part of 119 is stored as
// 119/255, and times 255 it gives 77 in hex. Rounding matters, since a product just under 119
// would otherwise be cut to 118.
inline std::string colourOf(const rt::Ref<platform::display::DisplayObject>& o) {
  rt::Ref<platform::geom::ColorTransform> t = o->getColorTransform();
  auto c = [](double m) { return static_cast<int>(std::lround(m * 255)); };
  char b[16];
  std::snprintf(b, sizeof b, "%02x%02x%02x", c(t->redMultiplier), c(t->greenMultiplier), c(t->blueMultiplier));
  return b;
}

// Yields a null reference when the object is of another type or null, so the result can be tested
// directly in an if.
template <class T, class U>
rt::Ref<T> asA(const rt::Ref<U>& o) {
  return rt::Ref<T>(dynamic_cast<T*>(o.get()));
}

// One line per display object, children indented under their sprite.
inline void dumpInto(const rt::Ref<platform::display::DisplayObjectContainer>& c, std::string& out,
                     const std::string& indent) {
  // Children are taken in index order, which is back to front on the display list, so a listing
  // also fixes the drawing order.
  for (int32_t i = 0; i < c->get_numChildren(); ++i) {
    rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
    std::string line = indent;
    std::string pos = " @" + fmt(o->get_x()) + "," + fmt(o->get_y());
    // Only the horizontal scale is printed, and only when it differs from 1.
    if (o->get_scaleX() != 1) pos += " x" + fmt(o->get_scaleX());
    if (auto t = asA<orvexfl::TextSprite>(o)) {
      // Scale and alignment appear only when they differ from their defaults of 1 and 0, which
      // keeps plain lines short in the expected listings.
      line += "text" + pos + " #" + colourOf(o) + (t->scale != 1 ? " s" + fmt(t->scale) : "") +
              (t->placer && t->placer->alignment ? " align" + std::to_string(t->placer->alignment) : "") + " \"" +
              t->text->get().toString().std() + "\"";
    } else if (auto f = asA<mining::ui::MyFormattedText>(o)) {
      line += "block" + pos + " #" + ([&] {
        char b[8];
        std::snprintf(b, sizeof b, "%06x", f->default_color);
        return std::string(b);
      })() + " w" + fmt(f->placer->width) + " \"" + f->markup.std() + "\"";
    } else {
      // Anything that is not text prints as a sprite with its position alone; its tint must be
      // checked on the object itself.
      line += "sprite" + pos;
    }
    out += line + "\n";
    // Text objects are containers too, but their content is already in the line, so their inner
    // children are left out. Other containers are listed below their own line, indented two more
    // spaces per level.
    if (auto sub = asA<platform::display::DisplayObjectContainer>(o))
      if (!asA<orvexfl::TextSprite>(o) && !asA<mining::ui::MyFormattedText>(o))
        dumpInto(sub, out, indent + "  ");
  }
}

inline std::string dump(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
  std::string out;
  dumpInto(c, out, "");
  return out;
}

class InfoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using orvex::common::Lang;
    resetTexts();
    std::ifstream in(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang/items.xml", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps just the lang element, dropping whatever surrounds it in the file. The 7 is the length
    // of "</lang>", so the closing tag is included.
    const size_t from = all.find("<lang"), to = all.find("</lang>");
    // A file that cannot be opened reads as an empty string and fails here, before any parsing.
    ASSERT_NE(from, std::string::npos);
    rt::Ref<rt::Xml> lang = rt::Xml::parseElement(rt::String(all.substr(from, to + 7 - from)));
    Lang::loadLanguage(*lang, rt::String("data/"));
    Lang::setLang(rt::String("en"));
    // The default font is shared by the whole program, so it is kept here and put back in
    // TearDown.
    font_ = orvex::text::FontManager::defaultFont->value;
    auto f = rt::make<orvex::text::Font>();
    // Every expected y in the listings builds on this height: the second line is at 12, the third
    // at 24.
    f->lineHeight = 12;
    orvex::text::FontManager::defaultFont->value = rt::Dynamic(f);
    mining::item::ItemInfo::reset();
    mining::world::Element::reset();
    tiles::Tile::reset();
    traced().clear();
    oldTrace_ = rt::Trace::setFunction(&capture);
    // Tests that draw directly use this box; to draw a second block they must replace it first.
    box = rt::make<platform::display::Sprite>();
  }
  void TearDown() override {
    rt::Trace::setFunction(oldTrace_);
    mining::item::ItemInfo::reset();
    mining::world::Element::reset();
    tiles::Tile::reset();
    orvex::text::FontManager::defaultFont->value = font_;
    resetTexts();
  }

  // Empties the language and its three caches. It runs before and after each test, so no text
  // cached under one set of texts is reused under another.
  static void resetTexts() {
    using orvex::common::Lang;
    Lang::reset();
    Lang::text_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableString>>>();
    Lang::message_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableMessage>>>();
    Lang::template_cache = rt::make<rt::StringMap<rt::Ref<orvex::common::MutableXml>>>();
  }

  // Registers an item definition from its XML text.
  static rt::Ref<orvexfl::IXml> view(const char* xml) {
    // The lookup asks the registry when it is called, so it also finds items registered after this
    // view was made.
    auto lookup = rt::fn([](rt::String id) { return rt::Dynamic(mining::item::ItemInfo::_get(id)); });
    return orvexfl::adv::ModHandler::makeXML(rt::Xml::parseElement(rt::String(xml)), rt::String("data/"),
                                             rt::Dynamic(lookup));
  }
  // The XML must carry an id, since the definition is fetched back from the registry by it. The
  // result may be a subclass, such as Equipment.
  static rt::Ref<mining::item::ItemInfo> item(const char* xml) {
    rt::Ref<orvexfl::IXml> v = view(xml);
    mining::item::ItemInfo::loadItem(v);
    return mining::item::ItemInfo::_get(v->get(rt::String("id")));
  }
  static void element(const char* id, const char* icon = nullptr) {
    auto e = rt::make<mining::world::Element>(rt::String(id));
    // Without an icon argument, the element keeps the icon its constructor gave it.
    if (icon) e->icon = rt::String(icon);
    mining::world::Element::loadElement(e);
  }
  // Compares whole lines, so a test must give the complete message, not a part of it.
  static bool tracedLine(const std::string& line) {
    for (const std::string& l : traced())
      if (l == line) return true;
    return false;
  }

  rt::Ref<platform::display::Sprite> box;

 private:
  rt::Dynamic font_;
  rt::TraceFn oldTrace_ = nullptr;
};

}  // namespace iteminfo::test
