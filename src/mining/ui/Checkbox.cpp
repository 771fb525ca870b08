#include "mining/ui/Checkbox.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {
double defaultLineHeight() {
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}
}  // namespace

void Checkbox::construct(double x, double y, const rt::Ref<rt::Object>& label, double width, bool checked) {
  const double w = width == -1 ? 40 : width;
  const double s = defaultLineHeight();
  auto* skin = dynamic_cast<orvexfl::ButtonFactory*>(Main::label_factory.get());
  if (!skin) rt::throwNullReference();
  controls::Button::construct(x, y, skin->createBG(w, s), skin->createHover(w, s), label);
  if (label && get_numChildren() > 0) {
    rt::Ref<platform::display::DisplayObject> text = getChildAt(get_numChildren() - 1);
    text->set_x(text->get_x() + s + 4);
  }
  // The box has a one-pixel black outline, so it shows as a box on a light
  // window too, and the mark is a tick: a black square inset 2 filled the
  // box, and a ticked box read as a solid black square.
  addChild(rt::make<orvexfl::SolidDrawable>(0xFFFFFF, s, s, 1, 0x000000, 1)->create(0, 0));
  check = tick(s - 4);
  check->set_x(2);
  check->set_y(2);
  check->set_visible(checked);
  addChild(check);
}

rt::Ref<platform::display::DisplayObject> Checkbox::tick(double size) {
  // A tick in an m x m square, its strokes one pixel wide and two high: the
  // short stroke down from the left at mid height to a third of the way
  // across, the long one up from there to the top right corner.
  auto mark = rt::make<platform::display::Sprite>();
  const int32_t m = std::max<int32_t>(3, static_cast<int32_t>(size));
  const int32_t low = m - 2, turn = m / 3;
  rt::Ref<platform::display::Graphics> g = mark->get_graphics();
  g->beginFill(0x000000, 1);
  for (int32_t x = 0; x < m - 1; ++x) {
    const int32_t y = x <= turn ? low - (turn - x) : low - (x - turn);
    g->drawRect(x, std::max<int32_t>(0, y - 1), 1, 2);
  }
  g->endFill();
  return mark;
}

bool Checkbox::isChecked() { return check && check->get_visible(); }

bool Checkbox::onClick() {
  if (check) check->set_visible(!check->get_visible());
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Checkbox, "com.tamsinvoll.mining.ui.Checkbox", controls::Button)
void mining::ui::Checkbox::__reflect(rt::ClassBuilder<Checkbox>& b) {
  using C = Checkbox;
  b.construct<double, double, rt::Ref<rt::Object>, double, bool>(rt::opt(-1.0), rt::opt(false))
      .field("check", &C::check)
      .method("isChecked", &C::isChecked)
      .method("onClick", &C::onClick)
      .method("getTextAlign", &C::getTextAlign);
}
