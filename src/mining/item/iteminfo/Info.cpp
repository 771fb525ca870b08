/*
 * Supplies an item definition's shown texts, its element and the small drawing steps that info
 * panels are stacked from. The drawing methods take a container and a y, add their sprites there
 * and return the y for whatever follows, so a caller feeds each result into the next call. addInfo
 * passes through _addInfo to innerAddInfo, which draws the panel into a half-scale sprite of
 * doubled width. Text and element lookups try the most specific attribute first and fall back to
 * broader sources.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/iteminfo/Internal.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/seam/ItemPictures.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/Tile.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace mining::item {

using namespace iteminfo_detail;

namespace {

// Info lines drawn at twice the width and shown at half scale, at (x, y) in `c`.
rt::Ref<platform::display::Sprite> addHalfScale(const rt::Ref<ItemInfo::Container>& c, double x, double y) {
  auto sub = rt::make<platform::display::Sprite>();
  sub->set_x(x);
  sub->set_y(y);
  sub->set_scaleX(0.5);
  sub->set_scaleY(0.5);
  c->addChild(sub);
  return sub;
}

}  // namespace

// A name attribute is tried first as a title reference; if that finds no text, the same string
// serves as the key in "item.names". Without the attribute the id is the key.
rt::Ref<ItemInfo::MutableText> ItemInfo::getName() {
  const rt::String name = get_attr("name");
  if (!name.isNull())
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(name)) return t;
  return text("item.names", name.isNull() ? id : name);
}

// Looks in the same places and order as getDescription, so true means that getDescription has a
// text to find. innerAddInfo asks this first and leaves the block out on false.
bool ItemInfo::hasDescription() {
  const rt::String desc = get_attr("desc");
  if (!desc.isNull() && Lang::getTextFromTitle(desc)) return true;
  return Lang::hasText("item.descriptions", id);
}

rt::Ref<ItemInfo::MutableText> ItemInfo::getDescription() {
  const rt::String desc = get_attr("desc");
  if (!desc.isNull())
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(desc)) return t;
  return text("item.descriptions", id);
}

// Builds markup for use inside formatted text: colour tag, icon, space, name. With a null icon the
// space stays, so the name still starts one space in.
rt::String ItemInfo::getDisplay(const rt::Dynamic& value, bool bright, const rt::String& customName) {
  const rt::String icon = Item::getIconDisplay(rt::Ref<ItemInfo>(this), rt::fromDynamic<rt::String>(value));
  rt::Ref<Mutable> name =
      customName.isNull() ? getName() : rt::Ref<Mutable>(rt::make<Static>(rt::Dynamic(customName)));
  // The name text already holds the custom name, so the shown text takes no
  // second one; the id shows only where the language has no name for it.
  auto shown = rt::make<ItemMutable>(name, rt::String());
  rt::String label = shown->get().toString();
  if (label.empty()) label = id;
  std::string out = "[color=";
  out += bright ? "ff2222" : "770000";
  out += "]";
  out += icon.isNull() ? "" : icon.std();
  out += " ";
  out += label.std();
  out += "[/color]";
  return rt::String(out);
}

// The name "none" gives null, which makes innerAddInfo leave out the whole durability row. Unlike
// in getName, a name that Lang cannot resolve is not reused as a key; the search goes on with
// storage, then the animal type, then the plain durability text.
rt::Ref<ItemInfo::MutableText> ItemInfo::getDurabilityName() {
  const rt::String name = get_attr("durabilityName");
  if (!name.isNull()) {
    if (name == std::string_view("none")) return nullptr;
    if (rt::Ref<Mutable> t = Lang::getTextFromTitle(name)) return t;
  }
  const rt::String storage = get_attr("storage");
  if (!storage.isNull()) return text("common", storage);
  if (type && type->id == std::string_view("animal")) return text("common", rt::String("feed"));
  return text("common", rt::String("durability"));
}

// The item's own element wins over its familiar child's, and that one over the element of the
// familiar's type. An element name that finds nothing counts as absent and the search moves on.
rt::Ref<world::Element> ItemInfo::getElement() {
  const rt::String own = get_attr("element");
  if (!own.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(own)) return e;
  rt::Dynamic f = firstChild(rt::Dynamic(xml), "familiar");
  if (f.isNull()) return nullptr;
  const rt::String fe = viewAttr(f, "element");
  if (!fe.isNull())
    if (rt::Ref<world::Element> e = world::Element::get(fe)) return e;
  rt::Ref<orvexfl::IXml> type = familiar::FamiliarType::get(viewAttr(f, "id"));
  if (!type) return nullptr;
  return world::Element::get(type->get(rt::String("element")));
}

rt::Ref<world::Element> ItemInfo::_getElement(const rt::String& parameters) {
  if (const rt::Ref<orvexfl::IXml> mod = getMod(parameters)) {
    const rt::String e = mod->get(rt::String("element"));
    if (!e.isNull())
      if (rt::Ref<world::Element> el = world::Element::get(e)) return el;
  }
  return getElement();
}

double ItemInfo::addInfo(const rt::Ref<Container>& c, double width, double x, double y) {
  return _addInfo(c, width, x, y, 0, rt::String(), false);
}

double ItemInfo::_addInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                          const rt::String& parameters, bool flag) {
  rt::Ref<platform::display::Sprite> sub = addHalfScale(c, x, y);
  // Drawing starts at y 0 inside the sprite, so the returned y is the content's height at full
  // scale. The width is doubled because the sprite halves it again. A height of 45 moves the outer
  // y by 45 >> 1, which is 22.
  const int32_t h = static_cast<int32_t>(innerAddInfo(sub, width * 2, 0, 0, value, parameters, flag, rt::Dynamic()));
  return y + (h >> 1);
}

double ItemInfo::addTitleInfo(const rt::Ref<Container>& c, double width, double x, double y) {
  seam::ItemPictures::addItemCentered(c, rt::Dynamic(rt::Ref<ItemInfo>(this)), x + std::floor(width / 2), y);
  return addInfo(c, width, x, y + 12);
}

double ItemInfo::addCost(const rt::Ref<Container>& c, double width, double x, double y) {
  if (cost <= 0) return y;
  double factor = 1.0;
  rt::Ref<Main> main = Main::current();
  // The player's sale rule (a "bargaining" stat below 0 counts as 0, so no
  // sale pays above cost).
  if (main && main->player) {
    if (auto p = asRef<Player>(main->player)) factor = p->getSalePercent();
  }
  // The result is rounded to whole coins: cost 15 at factor 0.5 is 7.5 and shows as 8. Without a
  // player the factor stays 1 and the full cost shows.
  return addCoins(rt::Dynamic(text("common", rt::String("sell"))), roundHalfUp(cost * factor), c, width, x, y);
}

double ItemInfo::addCoins(const rt::Dynamic& label, int32_t amount, const rt::Ref<Container>& c, double, double x,
                          double y) {
  rt::Ref<platform::display::DisplayObject> icon = _createIcon(rt::Dynamic(tiles::Tile::get(rt::String("coins"))));
  icon->set_scaleX(0.5);
  icon->set_scaleY(0.5);
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto line = rt::make<orvex::common::mutables::Concat>(
      asText(label), rt::String(": ") + orvex::common::Utils::largeNumberFormat(amount));
  auto sprite = rt::make<orvexfl::TextSprite>(line, placer(), 0, 0.5, nullptr);
  sprite->set_x(x + tiles::Tile::SIZE * 0.5 + 1);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + (lineHeight() >> 1);
}

// The builder gets a half-scale sprite with a zero origin and is expected to return the content's
// height. If it is not a function or returns null, the height counts as 0 and y comes back
// unchanged.
double ItemInfo::halfScale(const rt::Dynamic& builder, const rt::Dynamic& argument, const rt::Ref<Container>& c,
                           double width, double x, double y) {
  rt::Ref<platform::display::Sprite> sub = addHalfScale(c, x, y);
  rt::Dynamic r;
  if (auto f = builder.as<rt::Function>())
  {
    const rt::Dynamic args[] = {argument, rt::Dynamic(rt::Ref<Container>(sub)), rt::Dynamic(width * 2),
                                rt::Dynamic(0.0), rt::Dynamic(0.0)};
    r = f->call(rt::Args(args, 5));
  }
  const int32_t h = r.isNull() ? 0 : static_cast<int32_t>(r.toFloat());
  return y + (h >> 1);
}

double ItemInfo::_addLine(const rt::Ref<Container>& c, double, double x, double y, const rt::Dynamic& label,
                          const rt::String& valueText, bool colon, int32_t colour, double scale) {
  rt::Ref<Mutable> shown = asText(label);
  if (!shown) shown = rt::make<Static>(rt::Dynamic(rt::String("")));
  if (!valueText.isNull())
    shown = rt::make<orvex::common::mutables::Concat>(shown, rt::String(colon ? ": " : " ") + valueText);
  auto sprite = rt::make<orvexfl::TextSprite>(shown, placer(), colour, scale, nullptr);
  sprite->set_x(x);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + roundHalfUp(lineHeight() * scale);
}

double ItemInfo::addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& label,
                         double amount, bool plus, bool colon, int32_t colour, double scale) {
  // The negated test also turns away NaN, so zero, negative and NaN amounts draw nothing and keep
  // y.
  if (!(amount > 0)) return y;
  return _addLine(c, width, x, y, label, twoDigits(amount, plus), colon, colour, scale);
}

double ItemInfo::addFormattedText(const rt::Ref<Container>& c, double width, double x, double y,
                                  const rt::String& markup, double scale, int32_t colour) {
  // Text is wrapped before it is scaled, so the width is divided by the scale: 100 at scale 0.5
  // wraps at 200. A returned height of 18 then adds 18 * 0.5 + 1 = 10 to y.
  const double height = seam::ItemPictures::addText(c, static_cast<double>(roundHalfUp(width / scale)),
                                                    markup.isNull() ? rt::String("") : markup, colour, scale, x, y);
  return y + roundHalfUp(height * scale + 1);
}

rt::String ItemInfo::twoDigits(double amount, bool plus) {
  // 1.256 becomes 126 hundredths, so 1.26. The sign is decided on the rounded number: 0.004 rounds
  // to 0 and gets no plus even when plus is set.
  const double r = std::floor(amount * 100 + 0.5) / 100;
  rt::String t = rt::Dynamic(r == 0 ? 0.0 : r).toString();
  if (plus && r > 0) return rt::String("+") + t;
  return t;
}

int32_t ItemInfo::lineHeight() {
  rt::Ref<Mutable> f = orvex::text::FontManager::defaultFont;
  // Without a default font the height is 0, so callers that advance by it leave y where it was.
  if (!f) return 0;
  rt::Ref<orvex::text::Font> font = f->get().as<orvex::text::Font>();
  return font ? roundHalfUp(font->lineHeight) : 0;
}

}  // namespace mining::item
