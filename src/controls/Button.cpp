/*
 * Assembles a button from two drawables and an optional label, then reacts to the selection calls
 * of Clickable. Both constructor paths end in construct, which fixes the bounds, stacks the
 * children and lays out the text. From then on onHover swaps the two looks and onClick forwards to
 * a callback, while the bounds stay as they were built.
 */
#include "controls/Button.hpp"

#include <cmath>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
void callIfSet(const rt::Ref<rt::Function>& f, rt::Args args) {
  if (f) rt::Ref<rt::Function>(f)->call(args);  // a copy: the callback may replace the field
}

// The line height of the font a label would use, rounded to the nearest integer.
double roundedLineHeight(const rt::Ref<rt::Object>& font) {
  // Without a font argument the default font's holder is used; if there is no holder or it holds
  // no font, the height counts as 0.
  rt::Ref<orvex::common::mutables::Mutable> m =
      font ? rt::cast<orvex::common::mutables::Mutable>(font) : orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}
}  // namespace

Button::Button(double x, double y, const rt::Ref<rt::Object>& bgDrawable, const rt::Ref<rt::Object>& hoverDrawable,
               const rt::Ref<rt::Object>& text, int32_t color, double scale, const rt::Ref<rt::Object>& font) {
  // During this constructor the virtual getTextAlign resolves to Button's own version, even for a
  // subclass. A subclass with its own alignment therefore has to call construct after the object
  // is complete.
  construct(x, y, bgDrawable, hoverDrawable, text, color, scale, font);
}

void Button::construct(double x, double y, const rt::Ref<rt::Object>& bgDrawable,
                       const rt::Ref<rt::Object>& hoverDrawable, const rt::Ref<rt::Object>& text, int32_t color,
                       double scale, const rt::Ref<rt::Object>& font) {
  const double w = orvexfl::Drawable::widthOf(bgDrawable);
  const double h = orvexfl::Drawable::heightOf(bgDrawable);
  _bounds = rt::make<platform::geom::Rectangle>(x, y, w, h);
  bg = orvexfl::Drawable::createOf(bgDrawable, 0, 0);
  hover = orvexfl::Drawable::createOf(hoverDrawable, 0, 0);
  set_x(x);
  set_y(y);
  // Child order is drawing order: background, hover look, then label, which stays readable over
  // either look.
  if (bg) addChild(bg);
  if (hover) {
    hover->set_visible(false);
    addChild(hover);
  }
  if (!text) return;
  auto placer = rt::make<orvex::text::CharacterPlacer>(w, getTextAlign());
  using Mutable = orvex::common::mutables::Mutable;
  auto label = rt::make<orvexfl::TextSprite>(rt::as<Mutable>(text), placer, color, scale, rt::as<Mutable>(font));
  // Centres the label vertically, then lifts it by 1. With h = 40, a line height of 18 and scale
  // 2, (40 - 16 * 2) * 0.5 - 1 gives 3.
  label->set_y((h - (roundedLineHeight(font) - 2) * scale) * 0.5 - 1);
  addChild(label);
}

int32_t Button::getTextAlign() { return 1; }

// The looks change before the callback runs, so it sees the button in its new state.
void Button::onHover(bool hovered) {
  if (bg) bg->set_visible(!hovered);
  if (hover) hover->set_visible(hovered);
  rt::Dynamic arg[] = {rt::Dynamic(hovered)};
  callIfSet(onHoverFunc, arg);
}

bool Button::onClick() {
  callIfSet(onClickFunc, rt::Args());
  // Counts as an activation even when no callback is set.
  return true;
}

// Hands out the stored rectangle itself, so a caller that modifies it changes the button's bounds.
rt::Ref<platform::geom::Rectangle> Button::getPos() { return _bounds; }

bool Button::canSelect() { return get_visible(); }

}  // namespace controls

RT_REGISTER(controls::Button, "com.tamsinvoll.controls.Button", platform::display::Sprite)
void controls::Button::__reflect(rt::ClassBuilder<Button>& b) {
  using B = Button;
  // The four defaults belong to the last four parameters: text, color, scale and font.
  b.ctor<double, double, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, int32_t, double,
         rt::Ref<rt::Object>>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(1.0), rt::opt(rt::Dynamic()))
      .implements(Clickable::__staticClass())
      .field("_bounds", &B::_bounds)
      .field("bg", &B::bg)
      .field("hover", &B::hover)
      .field("onClickFunc", &B::onClickFunc)
      .field("onHoverFunc", &B::onHoverFunc)
      .method("getTextAlign", &B::getTextAlign)
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick)
      .method("getPos", &B::getPos)
      .method("canSelect", &B::canSelect);
}
