#pragma once
// Shared pieces of the tooltip and popup tests: the application-layer
// fixture (UI layer 1) and a small font whose glyphs "A" to "C" are 6 x 9
// (advance 7, no page image: texts measure and have bounds, nothing is
// drawn), with a blank space of advance 4.

#include <gtest/gtest.h>

#include <vector>

#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/IntMap.hpp"

namespace orvexfl::ui::test {

using orvex::common::mutables::Static;

inline rt::Ref<orvex::text::Font> smallFont() {
  auto f = rt::make<orvex::text::Font>();
  f->lineHeight = 12;
  f->characters = rt::make<rt::IntMap<rt::Ref<orvex::text::Character>>>();
  auto add = [&](int32_t id, int32_t w, int32_t h, double adv) {
    auto c = rt::make<orvex::text::Character>(f);
    c->id = id;
    c->x = (id - 'A') * 8;
    c->width = w;
    c->height = h;
    c->xadvance = adv;
    f->characters->set(id, c);
  };
  for (int32_t id = 'A'; id <= 'C'; ++id) add(id, 6, 9, 7);
  add(' ', 0, 0, 4);
  return f;
}

inline rt::Ref<Static> text(const char* s) { return rt::make<Static>(rt::Dynamic(rt::String(s))); }

// The rectangles the graphics fill, with the colour and alpha of their fill.
struct Fill {
  double x, y, w, h;
  int32_t color;
  double alpha;
};
inline std::vector<Fill> fills(const rt::Ref<platform::display::Graphics>& g) {
  std::vector<Fill> out;
  int32_t color = 0;
  double alpha = 1;
  for (const auto& c : g->__commands()) {
    if (c.op == platform::display::Graphics::Op::BeginFill) {
      color = c.color;
      alpha = c.alpha;
    } else if (c.op == platform::display::Graphics::Op::DrawRect) {
      out.push_back({c.x, c.y, c.width, c.height, color, alpha});
    }
  }
  return out;
}

class TooltipTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    start();
    font = rt::make<Static>(rt::Dynamic(smallFont()));
    orvex::text::FontManager::defaultFont->value = font->value;  // texts without a font use it too
  }
  rt::Ref<platform::display::DisplayObjectContainer> uiLayer() {
    return rt::cast<platform::display::DisplayObjectContainer>(app->container->getChildAt(app->getUILayer()));
  }
  rt::Ref<Static> font;
};

}  // namespace orvexfl::ui::test
