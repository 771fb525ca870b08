#include "mining/ui/Checkbox.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/SolidDrawable.hpp"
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
  addChild(rt::make<orvexfl::SolidDrawable>(0xFFFFFF, s, s)->create(0, 0));
  check = rt::make<orvexfl::SolidDrawable>(0x000000, s - 4, s - 4)->create(2, 2);
  check->set_visible(checked);
  addChild(check);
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
