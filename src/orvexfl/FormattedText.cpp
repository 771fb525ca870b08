#include "orvexfl/FormattedText.hpp"

#include <algorithm>

#include "orvexfl/OrvexFL.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

using orvex::display::Rectangle2D;
using orvex::text::CharacterPos;

namespace {

// The larger / smaller of a and b, where a NaN `a` is kept.
double larger(double a, double b) { return a != a || a >= b ? a : b; }
double smaller(double a, double b) { return a != a || a <= b ? a : b; }

}  // namespace

void FormattedText::unite(Rectangle2D& r, double x, double y, double w, double h) {
  const double rx = r.x.toFloat(), ry = r.y.toFloat();
  const double right = larger(rx + r.width.toFloat(), x + w);
  const double bottom = larger(ry + r.height.toFloat(), y + h);
  const double nx = smaller(rx, x), ny = smaller(ry, y);
  r.x = rt::Dynamic(nx);
  r.y = rt::Dynamic(ny);
  r.width = rt::Dynamic(right - nx);
  r.height = rt::Dynamic(bottom - ny);
}

void FormattedText::clearBounds(Rectangle2D& r) {
  r.x = rt::Dynamic(100000.0);
  r.y = rt::Dynamic(100000.0);
  r.width = rt::Dynamic(-200000.0);
  r.height = rt::Dynamic(-200000.0);
}

FormattedText::FormattedText(double width, bool wrap, const rt::String& text, int32_t alignment, bool wordWrap)
    : FormattedTextBase(width, wrap, alignment, wordWrap),
      text(rt::make<TextMap>()),
      bounds(rt::make<Rectangle2D>(0, 0, 0, 0)),
      icons(rt::make<Icons>()) {
  if (!text.isNull()) setText(text);
}

void FormattedText::prepareMap(const rt::Ref<GlyphMap>& map) {
  if (!map || !text) return;
  for (const auto& e : *text) {
    auto m = rt::make<ColorMap>();
    if (e.value)
      for (const auto& c : *e.value) m->set(c.key, rt::make<Group>());
    map->set(e.key, m);
  }
}

void FormattedText::renderText(const rt::Ref<GlyphMap>& map) {
  if (!bounds) bounds = rt::make<Rectangle2D>(0, 0, 0, 0);
  if (!text) text = rt::make<TextMap>();
  // The previous text's icons go first; this rendering adds its own.
  rt::Ref<Icons> old = icons;
  icons = rt::make<Icons>();
  if (old)
    for (const auto& icon : old->items())
      if (icon) OrvexFL::remove(icon);
  clearBounds(*bounds);
  if (!map) return;
  for (const rt::Dynamic& key : map->keys()) {
    rt::Ref<ColorMap> groups = map->get(key);
    if (!groups) continue;
    rt::Ref<ChildMap> children = text->get(key);
    for (const int32_t color : groups->keys()) {
      rt::Ref<Group> a = groups->get(color);
      rt::Ref<InnerText> child = children ? children->get(color) : nullptr;
      if (!a || a->length() == 0) {
        if (child) {
          OrvexFL::remove(child);
          children->remove(color);
        }
        continue;
      }
      auto kept = rt::make<Group>();
      for (const auto& pos : a->items())
        if (renderIcons(pos)) kept->push(pos);
      if (child) {
        child->update(kept);
      } else {
        child = rt::make<InnerText>(kept, color);
        if (!children) {
          children = rt::make<ChildMap>();
          text->set(key, children);
        }
        addChild(child);
        children->set(color, child);
      }
      const Rectangle2D& b = *child->bounds;
      unite(*bounds, b.x.toFloat(), b.y.toFloat(), b.width.toFloat(), b.height.toFloat());
    }
  }
}

bool FormattedText::renderIcons(const rt::Ref<CharacterPos>& pos) {
  if (!pos || !pos->character) rt::throwNullReference();
  const orvex::text::Character& c = *pos->character;
  if (c.userData.isNull()) return true;
  rt::Ref<platform::display::DisplayObject> d = rt::callFunction(c.userData, rt::Args()).as<platform::display::DisplayObject>();
  if (!d) rt::throwNullReference();
  const double x = CharacterPos::round(pos->x), y = CharacterPos::round(pos->y);
  d->set_x(x);
  d->set_y(y);
  addChild(d);
  if (!icons) icons = rt::make<Icons>();
  icons->push(d);
  rt::Ref<orvex::text::Font> f = c.get_font();
  const double sx = f ? f->internalScaleX : 1, sy = f ? f->internalScaleY : 1;
  if (!bounds) bounds = rt::make<Rectangle2D>(0, 0, 0, 0);
  unite(*bounds, x, y, CharacterPos::round(c.width * sx), CharacterPos::round(c.height * sy));
  return false;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::FormattedText, "com.tamsinvoll.orvexfl.FormattedText", orvexfl::FormattedTextBase)
void orvexfl::FormattedText::__reflect(rt::ClassBuilder<FormattedText>& b) {
  using T = FormattedText;
  b.ctor<double, bool, rt::String, int32_t, bool>(rt::opt(rt::String()), rt::opt(0), rt::opt(true))
      .implements(Bounded::__staticClass())
      .field("text", &T::text)
      .field("bounds", &T::bounds)
      .field("icons", &T::icons)
      .method("getRectangle", &T::getRectangle)
      .method("renderIcons", &T::renderIcons);
}
