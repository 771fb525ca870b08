/*
 * Turns an entry (item, definition, count or the like) into display objects: its icon, its name
 * and its element's mark. The name runs through nameText, then fixName, then a TextSprite, and the
 * mark is placed last because its position comes from the laid-out name. The static drawing
 * functions keep no state of their own and add to the container they are given. Row heights and
 * vertical placement both come from lineHeight(), so they follow the current default font
 * together.
 */
#include "mining/ui/ItemRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemType.hpp"
#include "mining/ui/ListButton.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

using orvex::common::mutables::Mutable;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

namespace {

// The entry's name as an observable text (a plain value becomes a fixed text).
rt::Ref<Mutable> nameText(const rt::Dynamic& entry) {
  // A name that is already observable is handed on as the same object, not as a copy, so fixName
  // may later write into that object's templates.
  const rt::Dynamic name = item::ItemType::nameOf(entry);
  if (rt::Ref<Mutable> m = name.as<Mutable>()) return m;
  // A null name becomes an empty text, so callers can build a TextSprite without a null check.
  if (name.isNull()) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
  return rt::make<orvex::common::mutables::Static>(rt::Dynamic(name.toString()));
}

// How far a name drawn at `scale` sits below the line's top: centred on a
// full line.
double centreOffset(double scale) { return std::floor((1 - scale) * ItemRenderer::lineHeight() * 0.5 + 0.5); }

// The left and right edge of a laid-out text's glyphs (0 for a text without
// glyphs, whose bounds are still the empty marker).
bool hasGlyphs(const rt::Ref<orvexfl::TextSprite>& t) { return t->bounds && t->bounds->width.toFloat() >= 0; }
// Both edges are in the text's own unscaled coordinates; callers multiply them by the text's scale
// before adding its position.
double boundsLeft(const rt::Ref<orvexfl::TextSprite>& t) { return hasGlyphs(t) ? t->bounds->x.toFloat() : 0; }
double boundsRight(const rt::Ref<orvexfl::TextSprite>& t) {
  return hasGlyphs(t) ? t->bounds->x.toFloat() + t->bounds->width.toFloat() : 0;
}

}  // namespace

ItemRenderer::ItemRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<Mutable>& none,
                           const rt::Dynamic& noneItem)
    : none(none), noneItem(noneItem), handler_(handler) {
  // `this->` is needed here: the parameter has the same name and hides the field.
  if (!this->none) this->none = orvex::common::Lang::getText(rt::String("common"), rt::String("none"));
}

rt::Ref<DisplayObject> ItemRenderer::create(const rt::Dynamic& data, double x, double y) {
  return rt::make<ListButton>(rt::Ref<ItemRenderer>(this), data, x, y);
}

void ItemRenderer::update(const rt::Ref<DisplayObject>& row, const rt::Dynamic& data) {
  // A row of another class is left untouched.
  rt::Ref<ListButton> b = rt::as<ListButton>(row);
  if (!b) return;
  b->item = data;
  if (b->count) {
    // Data that is not an ItemCt, null included, shows a count of 0 on a row that has a count
    // text.
    rt::Ref<item::ItemCt> ct = data.as<item::ItemCt>();
    b->count->set(rt::Dynamic(orvex::common::Utils::largeNumberFormat(ct ? ct->count : 0)));
  }
  b->updateEnabled();
}

double ItemRenderer::getWidth() { return ROW_WIDTH; }

double ItemRenderer::getHeight(const rt::Dynamic&) { return rowHeight(); }

// With a SIZE of 16, a 12 pixel line gives a 16 pixel row and a 20 pixel line a 20 pixel row.
double ItemRenderer::rowHeight() { return std::max(lineHeight(), static_cast<double>(tiles::Tile::SIZE)); }

double ItemRenderer::lineHeight() {
  rt::Ref<Mutable> m = orvex::text::FontManager::defaultFont;
  // The font is read from its observable on each call, so the result must not be kept across a
  // font change. A line height of 11.5 gives 12.
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

// Children are added in the order icon, name, mark. The value rows' ListButton::update relies on
// this: it looks for the icon as child 0 of the container it has just emptied.
double ItemRenderer::addItem(const rt::Ref<DisplayObjectContainer>& target, const rt::Dynamic& item, double x,
                             double y, int32_t colour, int32_t small) {
  // Nothing is drawn and y comes back unchanged, so a caller stacking lines spends no height on a
  // missing entry.
  if (!target || item.isNull()) return y;
  rt::Ref<DisplayObject> icon = item::ItemType::iconOf(item).as<DisplayObject>();
  const double scale = small != 0 ? 0.5 : (icon && target->get_scaleX() == 1 ? 0.5 : 1);
  double bottom = y;
  if (icon) {
    icon->set_x(x);
    icon->set_y(y);
    target->addChild(icon);
    bottom = y + tiles::Tile::SIZE;
  }
  auto text = rt::make<orvexfl::TextSprite>(fixName(nameText(item)), rt::make<orvex::text::CharacterPlacer>(0, 0),
                                            colour, scale, nullptr);
  text->set_x(x + (icon ? tiles::Tile::SIZE + 1 : 1));
  // With a 12 pixel line at scale 0.5 the offset is floor(0.5 * 12 * 0.5 + 0.5) = 3. A `small` of
  // 1 drops it, while another non-zero value such as 2 gives the same half size but keeps the 3
  // pixels.
  text->set_y(y + (small == 1 ? 0 : centreOffset(scale)));
  target->addChild(text);
  addElement(target, text, item::ItemType::elementOf(item), scale);
  // With y 0, a 16 pixel icon and a half-size name on a 12 pixel line, the name ends at 3 + 6 = 9
  // and the icon at 16, so 16 is returned. The mark does not count towards the result.
  return std::max(bottom, text->get_y() + lineHeight() * scale);
}

// Multiplies the scale the icon already has and halves its current y, so a caller must take the
// row's own offset out of y first and add it back afterwards. With a SIZE of 16 and a row height
// of 12, x grows by 4 and y by (12 - 8) / 2 = 2. In a row lower than the halved icon the y shift
// stops at 0, so the icon overhangs at the bottom rather than at the top.
void ItemRenderer::halveIcon(DisplayObject& icon, double rowHeight) {
  const double size = tiles::Tile::SIZE;
  icon.set_scaleX(icon.get_scaleX() * 0.5);
  icon.set_scaleY(icon.get_scaleY() * 0.5);
  icon.set_x(icon.get_x() + std::floor(size * 0.25));
  icon.set_y(icon.get_y() * 0.5 + std::max(0.0, std::floor((rowHeight - size * 0.5) * 0.5)));
}

// Unlike addItem, this adds the name first and the icon last, so child 0 is not the icon, and it
// adds to the icon's own x and y instead of replacing them.
double ItemRenderer::addItemCentered(const rt::Ref<DisplayObjectContainer>& target, const rt::Dynamic& item,
                                     double x, double y, double width) {
  if (!target || item.isNull()) return y;
  rt::Ref<DisplayObject> icon = item::ItemType::iconOf(item).as<DisplayObject>();
  const double scale = icon && target->get_scaleX() == 1 ? 0.5 : 1;
  auto text = rt::make<orvexfl::TextSprite>(fixName(nameText(item)),
                                            rt::make<orvex::text::CharacterPlacer>(width, 1), 0, scale, nullptr);
  // The icon is placed from the laid-out bounds, and addElement calls draw() only once it has an
  // element whose tile exists, so it cannot be relied on for this.
  text->draw();
  text->set_x(x);
  text->set_y(y + centreOffset(scale));
  target->addChild(text);
  double bottom = text->get_y() + lineHeight() * scale;
  if (icon) {
    // Half a tile to the right makes room for the icon on the left, keeping the pair centred. It
    // must come before addElement, which places the mark from the text's x.
    text->set_x(text->get_x() + tiles::Tile::SIZE * 0.5);
    addElement(target, text, item::ItemType::elementOf(item), scale);
    const double bx = boundsLeft(text);
    // The icon ends one pixel before the first glyph. With x 0, a SIZE of 16 and a scaled left
    // edge of 30, the text sits at 8 and the icon at 8 + 30 - 16 - 1 = 21; it covers 21 to 37 and
    // the name starts at 38.
    icon->set_x(icon->get_x() + text->get_x() + text->get_scaleX() * bx - tiles::Tile::SIZE - 1);
    icon->set_y(icon->get_y() + y);
    target->addChild(icon);
    bottom = std::max(bottom, y + tiles::Tile::SIZE);
  } else {
    addElement(target, text, item::ItemType::elementOf(item), scale);
  }
  return bottom;
}

void ItemRenderer::addElement(const rt::Ref<DisplayObjectContainer>& target, const rt::Ref<orvexfl::TextSprite>& text,
                              const rt::Dynamic& element, double scale) {
  rt::Ref<world::Element> e = element.as<world::Element>();
  // The tile is checked for existence before it is fetched, so an unknown icon id leaves the name
  // without a mark.
  if (!target || !text || !e || e->icon.isNull() || !tiles::Tile::exists(e->icon)) return;
  text->draw();
  rt::Ref<tiles::Tile> tile = tiles::Tile::_get(e->icon);
  rt::Ref<DisplayObject> icon = item::ItemInfo::_createIcon(rt::Dynamic(tile));
  if (!icon) return;
  icon->set_scaleX(scale);
  icon->set_scaleY(scale);
  const double bx = boundsRight(text);
  // Adding 0.5 before the floor rounds to whole pixels: a right edge of 40 at scale 0.5 with the
  // text at 17 gives floor(20 + 17 + 1 + 0.5) = 38.
  icon->set_x(std::floor(bx * scale + text->get_x() + 1 + 0.5));
  // Lines up the mark's bottom with the line's bottom. A tile 8 high on a 12 pixel line at scale
  // 0.5, with the text at 3, goes to floor(4 * 0.5 + 3 + 0.5) = 5 and ends at 9, as the line does.
  icon->set_y(std::floor((lineHeight() - tile->getHeight()) * scale + text->get_y() + 0.5));
  target->addChild(icon);
}

// Writes into the template object itself and returns that same object, so other holders of it see
// the replaced parameters too. The names are stored as plain strings and do not follow a later
// change of the display name.
rt::Ref<Mutable> ItemRenderer::fixName(const rt::Ref<Mutable>& text) {
  rt::Ref<orvex::common::mutables::MutableTemplateStatic> t = rt::as<orvex::common::mutables::MutableTemplateStatic>(text);
  if (!t || !t->templates) return text;
  for (const rt::String& key : t->templates->keys()) {
    const rt::Dynamic v = t->templates->get(key);
    // Parameters that are not strings, such as observables, stay as they are.
    if (!v.isString()) continue;
    const rt::String s = v.toString();
    if (s.startsWith(rt::String("[item=")) && s.length() >= 7) {
      // Cuts off the 6 character prefix and the last character: "[item=abc]" has length 10, so 3
      // characters from position 6 give "abc". The length test lets "[item=]" through with an
      // empty id.
      const rt::String id = s.substr(6, s.length() - 7);
      rt::Ref<item::ItemInfo> info = item::ItemInfo::get(id);
      rt::Ref<Mutable> name = info ? info->getName() : nullptr;
      t->templates->set(key, rt::Dynamic(name ? name->get().toString() : rt::String("")));
    } else if (s.startsWith(rt::String("[object=")) && s.length() >= 9) {
      // Here the prefix has 8 characters: "[object=rock]" has length 13, so 4 characters from
      // position 8 give "rock".
      const rt::String id = s.substr(8, s.length() - 9);
      rt::Ref<world::ObjectInfo> info = world::ObjectInfo::get(id);
      rt::Ref<Mutable> name = info ? info->getDisplayName(nullptr) : nullptr;
      t->templates->set(key, rt::Dynamic(name ? name->get().toString() : rt::String("")));
    }
  }
  return text;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemRenderer, "com.tamsinvoll.mining.ui.ItemRenderer", rt::Object)
void mining::ui::ItemRenderer::__reflect(rt::ClassBuilder<ItemRenderer>& b) {
  using R = ItemRenderer;
  // C++ default arguments are not part of a function's type, so the optional values are repeated
  // here and below and must be kept equal to those in the header.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvex::common::mutables::Mutable>, rt::Dynamic>(
       rt::opt(rt::Ref<orvex::common::mutables::Mutable>()), rt::opt(rt::Dynamic()))
      .implements(controls::ListItemRenderer::__staticClass())
      .property("handler", &R::get_handler, &R::set_handler)
      .field("none", &R::none)
      .field("noneItem", &R::noneItem)
      .method("create", &R::create)
      .method("update", &R::update)
      .method("getWidth", &R::getWidth)
      .method("getHeight", &R::getHeight)
      .staticMethod("addItem", &R::addItem, rt::opt(0.0), rt::opt(0.0), rt::opt(0), rt::opt(0))
      .staticMethod("addItemCentered", &R::addItemCentered, rt::opt(0.0), rt::opt(0.0), rt::opt(0.0))
      .staticMethod("addElement", &R::addElement)
      .staticMethod("fixName", &R::fixName);
}
