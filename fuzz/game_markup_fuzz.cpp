// libFuzzer target: any bytes as game markup, laid out by the game's
// formatted text and revealed text (as chat lines and dialogue lines are).
// No input may crash, mark the run as failed (`Main.error`), grow the icon
// cache past its cap or keep icons of items that do not exist; a revealed
// text completes at most once.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_game_markup_fuzz fuzz/corpus/game_markup -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::MyFormattedText;

void check(bool ok) {
  if (!ok) std::abort();
}

// A small font of printable ASCII glyphs, and two item definitions.
void setUp() {
  auto f = rt::make<orvex::text::Font>();
  f->lineHeight = 12;
  f->baseline = 0.8;
  f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
  for (int32_t id = 32; id < 127; ++id) {
    auto c = rt::make<orvex::text::Character>(f);
    c->id = id;
    c->width = 5;
    c->height = 8;
    c->xadvance = 6;
    f->characters->set(id, c);
  }
  orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Mutable>();
  orvex::text::FontManager::defaultFont->set(rt::Dynamic(f));
  for (const char* text : {"<item id='gem'/>", "<item id='ore' name='item.names.ore'/>"})
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/"))));
  // Keep a static font reference alive for the run.
  static rt::Ref<orvex::text::Font> keep = f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 4096)) return 0;
  static const bool ready = (setUp(), true);
  (void)ready;
  const rt::String text(std::string_view(reinterpret_cast<const char*>(data), size));
  mining::Main::error = false;
  auto formatted = rt::make<MyFormattedText>(120, (size & 1) != 0, text, static_cast<int32_t>(size % 3));
  auto revealed = rt::make<mining::ui::MyRevealText>(rt::Dynamic(), 120, true, text);
  int completed = 0;
  revealed->onComplete = rt::fn([&completed]() { ++completed; });
  revealed->advanceReveal(1e12);
  revealed->advanceReveal(1e12);
  check(completed <= 1);  // a long enough pause may still hold it; never twice
  check(!mining::Main::error);
  if (MyFormattedText::iconMap) {
    check(MyFormattedText::iconMap->size() <= MyFormattedText::ICON_CACHE_MAX);
    for (const rt::String& key : MyFormattedText::iconMap->keys()) {
      const std::string_view v = key.view();
      const std::string_view id = v.substr(0, v.find(' '));
      check(id == "gem" || id == "ore");
    }
  }
  return 0;
}
