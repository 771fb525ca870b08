/*
 * Implements a single item: its clamped value, its observable name, its icon and its save record.
 * Value changes are clamped before they are compared, so listeners hear only of real ones. Drawing
 * starts in makeIcon(), which either draws the picture once through addIcon() or leaves it to an
 * updater tied to a live item. Parameters inside the custom name are looked at before the
 * definition's attributes when choosing a tile, an overlay or a projectile.
 */
#include "mining/item/Item.hpp"

#include <algorithm>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemIconUpdater.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueBar.hpp"
#include "mining/item/Use.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/StringTools.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::item {

using orvex::common::mutables::Mutable;

rt::String Item::UPDATE_VALUE = rt::String("update_value");

// Takes 64 bits so that callers can pass a sum that would overflow an int32_t.
int32_t Item::clampValue(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, MAX_VALUE)); }

Item::Item(rt::Ref<ItemInfo> info, int32_t value, rt::String name) : info(std::move(info)), value(clampValue(value)) {
  // The parameter of the same name has been moved from by now, so the check and the name below
  // must read the member.
  if (!this->info) rt::throwNullReference();
  this->name = rt::make<ItemMutable>(langText(this->info), std::move(name));
}

Item::~Item() = default;

rt::Ref<Mutable> Item::langText(const rt::Ref<ItemInfo>& info) {
  if (!info) rt::throwNullReference();
  return info->getName();
}

// ---- naming

rt::Dynamic Item::getName() { return rt::Dynamic(name); }

rt::String Item::getNameStr() const { return name ? name->name : rt::String(); }

void Item::setName(const rt::String& customName) {
  // The separate null test lets a switch between no custom name and an empty one count as a
  // change, even if the two compare equal.
  if (name->name == customName && name->name.isNull() == customName.isNull()) return;
  name->name = customName;
  name->update();
}

rt::Ref<ItemInfo> Item::getInfo() { return info; }

rt::Ref<ItemMutable> Item::_getName(const rt::Ref<Mutable>& text, const rt::String& customName,
                                    const rt::String& fixed) {
  // A fixed text replaces the given one as the parent; the custom name is applied on top either
  // way.
  rt::Ref<Mutable> parent = text;
  if (!fixed.isNull()) parent = rt::make<orvex::common::mutables::Static>(rt::Dynamic(fixed));
  return rt::make<ItemMutable>(parent, customName);
}

// ---- value

void Item::setValue(int32_t v) {
  // Clamped before the comparison: setting 70000 on an item already at 65533 changes nothing and
  // dispatches nothing.
  v = clampValue(v);
  if (v == value) return;
  value = v;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATE_VALUE)));
}

void Item::increaseValue(const rt::Ref<BaseInventory>& inventory, int32_t amount) {
  if (!info) rt::throwNullReference();
  // Items without a durability attribute do not wear; they leave before the inventory is told
  // anything.
  if (info->get_attr(rt::String("durability")).isNull()) return;
  const int32_t old = value;
  // The sum is clamped too: 65530 plus 10 stays at 65533, and 3 minus 5 gives 0.
  const int32_t next = clampValue(static_cast<int64_t>(old) + amount);
  // Told before the item takes the new value, and also when old and new are equal. The item's own
  // change and event follow below.
  if (inventory) inventory->changeValue(info, getNameStr(), old, next);
  if (amount != 0 && next != old) {
    value = next;
    dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATE_VALUE)));
  }
}

int32_t Item::getDurability() {
  if (!info) rt::throwNullReference();
  const rt::String d = info->get_attr(rt::String("durability"));
  return d.isNull() ? 0 : orvexfl::XmlAttr::parseInt(d);
}

// Goes below zero when the wear passes the durability: a durability of 100 with a value of 120
// gives -20.
int32_t Item::getFeed() { return getDurability() - value; }

bool Item::exists(const rt::Ref<BaseInventory>& inventory) {
  if (!inventory) return false;
  rt::Ref<ItemData> data = inventory->getItem(info);
  if (!data) return false;
  // Narrows the search step by step: the stack of the definition, then the counts under this
  // custom name, then the count for this value.
  rt::Ref<_ItemData::Values> map = data->getValues(getNameStr(), true);
  return map && map->getValueCount(value) > 0;
}

// ---- display

rt::Dynamic Item::createIcon() { return rt::Dynamic(_createIcon(info, value, getNameStr(), rt::Ref<Item>(this))); }

rt::Dynamic Item::getElement() { return rt::Dynamic(info->_getElement(getNameStr())); }

double Item::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                     double y) {
  return info->_addInfo(target, width, x, y, value, getNameStr());
}

// Tries the "t" parameter, then the icon of the name's modifier, then the definition's icon. The
// first two fall through when no such tile is found; the last lookup is returned as it is.
rt::Ref<rt::Object> Item::getTile() {
  if (!info) rt::throwNullReference();
  const rt::String custom = getNameStr();
  const rt::String t = ItemInfo::getParameter(custom, rt::String("t"));
  if (!t.isNull())
    if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(t)) return tile;
  if (rt::Ref<orvexfl::IXml> mod = ItemInfo::getMod(custom)) {
    const rt::String icon = mod->get(rt::String("icon"));
    if (!icon.isNull())
      if (rt::Ref<tiles::Tile> tile = tiles::Tile::get(icon)) return tile;
  }
  const rt::String icon = info->get_attr(rt::String("icon"));
  if (icon.isNull()) return nullptr;
  return tiles::Tile::get(icon);
}

namespace {
rt::Ref<platform::display::DisplayObject> makeIcon(const rt::Ref<ItemInfo>& info, int32_t value,
                                                   const rt::String& customName, const rt::Ref<Item>& live,
                                                   rt::Ref<_Item::IconUpdater>* updater) {
  if (!info) rt::throwNullReference();
  auto outer = rt::make<platform::display::Sprite>();
  // The picture gets a sprite of its own, apart from the bar, so an updater can be given just the
  // picture.
  auto inner = rt::make<platform::display::Sprite>();
  outer->addChild(inner);
  static const rt::String kDurability("durability");
  const rt::String dur = info->get_attr(kDurability);
  // A live item gets its bar even at value 0, since its wear may still change; a fixed icon gets
  // one only when the value is above 0.
  if ((value > 0 || live) && !dur.isNull()) {
    auto bar = rt::make<_Item::ValueBar>(live, orvexfl::XmlAttr::parseInt(dur), value);
    bar->set_y(9);
    outer->addChild(bar);
  }
  if (live) {
    // The updater takes over drawing for a live item, so addIcon() is called here only for fixed
    // icons.
    rt::Ref<_Item::IconUpdater> u = rt::make<_Item::IconUpdater>(inner, live);
    if (updater) *updater = u;
  } else {
    Item::addIcon(inner, info, value, customName);
  }
  return outer;
}
}  // namespace

rt::Ref<platform::display::DisplayObject> Item::_createIcon(const rt::Ref<ItemInfo>& info, int32_t value,
                                                            const rt::String& customName,
                                                            const rt::Ref<Item>& live) {
  return makeIcon(info, value, customName, live, nullptr);
}

// Passes the item as live, so the updater is made on every call and the reference is filled.
rt::Ref<platform::display::DisplayObject> Item::createLiveIcon(rt::Ref<_Item::IconUpdater>& updater) {
  return makeIcon(info, value, getNameStr(), rt::Ref<Item>(this), &updater);
}

namespace {
// The plain icon of a definition, halved, at (x, 5).
void addOverlay(const rt::Ref<platform::display::DisplayObjectContainer>& target, const rt::Ref<ItemInfo>& def,
                double x) {
  // Value 0 and no live item mean no durability bar. The icon still passes through addIcon(), so
  // overlays named by the definition's own attributes are drawn within this one.
  rt::Ref<platform::display::DisplayObject> icon = Item::_createIcon(def, 0, rt::String(), nullptr);
  icon->set_scaleX(0.5);
  icon->set_scaleY(0.5);
  icon->set_x(x);
  icon->set_y(5);
  target->addChild(icon);
}
// The first registered definition among the ids; null ids are skipped. An
// unknown id is reported and skipped, but never counts as a failed run: the
// ids may come from an item's custom name, which any text can carry (a chat
// line's icon tag, say).
rt::Ref<ItemInfo> firstDef(std::initializer_list<rt::String> ids) {
  for (const rt::String& id : ids) {
    if (id.isNull()) continue;
    if (rt::Ref<ItemInfo> d = ItemInfo::_get(id)) return d;
    RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
  }
  return nullptr;
}
}  // namespace

void Item::addIcon(const rt::Ref<platform::display::DisplayObjectContainer>& target, const rt::Ref<ItemInfo>& info,
                   int32_t, const rt::String& customName) {
  if (!info) rt::throwNullReference();
  // Added first, so that the overlays lie on top of the picture.
  if (rt::Ref<platform::display::DisplayObject> pic = info->makeIcon(customName)) target->addChild(pic);
  // Drawn for every item shown (each ground item's icon): the keys are made once.
  static const rt::String kP("p"), kM("m"), kL("l"), kRightIcon("rightIcon"), kLeftIcon("leftIcon");
  const rt::String p = ItemInfo::getParameter(customName, kP);
  const rt::String m = ItemInfo::getParameter(customName, kM);
  const rt::String l = ItemInfo::getParameter(customName, kL);
  // At most one overlay is drawn per side. On the right the projectile wins over the modifier, and
  // both win over the attribute: with "p5,m7&Bow" item 7 shows only if 5 is not registered.
  if (rt::Ref<ItemInfo> right = firstDef({p, m, info->get_attr(kRightIcon)}))
    addOverlay(target, right, tiles::Tile::SIZE / 2.0);
  if (rt::Ref<ItemInfo> left = firstDef({l, info->get_attr(kLeftIcon)})) addOverlay(target, left, 0);
}

rt::String Item::getIconDisplay(const rt::Ref<ItemInfo>& info, const rt::String& customName) {
  if (!info) rt::throwNullReference();
  rt::String out = rt::String("[icon=") + (info->id.isNull() ? rt::String("null") : info->id);
  // Encoding keeps spaces and brackets in the name from ending the tag early: id 12 with the name
  // "&Axe" gives "[icon=12 name=%26Axe]".
  if (!customName.isNull()) out = out + " name=" + rt::StringTools::urlEncode(customName);
  return out + "]";
}

// ---- use

rt::Ref<ItemInfo> Item::getDefaultProjectile() {
  if (!info) rt::throwNullReference();
  const rt::String p = ItemInfo::getParameter(getNameStr(), rt::String("p"));
  // Checked first, so that an unknown id in the custom name falls back to the definition's
  // attribute.
  if (!p.isNull() && ItemInfo::exists(p))
    if (rt::Ref<ItemInfo> d = ItemInfo::get(p)) return d;
  const rt::String proj = info->get_attr(rt::String("projectile"));
  if (proj.isNull()) return nullptr;
  return ItemInfo::get(proj);
}

void Item::use(const rt::Ref<rt::Object>& player) {
  if (!info) rt::throwNullReference();
  // Does nothing when the definition offers no action for this player and item.
  if (rt::Ref<Use> u = info->getFirstAction(player, value, getNameStr(), rt::Dynamic(), rt::Dynamic())) u->use();
}

// ---- record

void Item::write(const rt::Ref<rt::io::Output>& out, const rt::Ref<Item>& item) {
  if (!item) {
    // The mark takes the place of the id's length; neither value nor name follows it, and read()
    // returns at once.
    out->writeUInt16(0xFFFF);
    return;
  }
  if (!item->info) rt::throwNullReference();
  // A null id is written as an empty one, because the value and name still follow. read() consumes
  // them and then returns null.
  out->writeStr(item->info->id.isNull() ? rt::String("") : item->info->id);
  out->writeUInt16(item->value);
  out->writeStr(item->getNameStr());
}

// The text before "&" holds the parameters, so a plain "Axe" becomes "&Axe" and is taken as the
// shown name. "p3&Bow" stays as it is, and null stays null.
rt::String Item::readName(const rt::Ref<rt::io::Input>& in) {
  rt::String s = in->readStr();
  if (s.isNull()) return s;
  if (s.indexOf(rt::String("&")) < 0) return rt::String("&") + s;
  return s;
}

rt::Ref<Item> Item::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  rt::String id = in->readStr();
  if (id.isNull()) return nullptr;
  rt::Ref<ItemInfo> def = id.length() > 0 ? ItemInfo::get(id) : rt::Ref<ItemInfo>();
  // Value and name are read even when the definition is unknown, so the stream stands at the next
  // record whether or not an item results.
  const int32_t value = in->readUInt16();
  rt::String name;
  if (version >= 32) name = readName(in);
  if (!def) return nullptr;
  return rt::make<Item>(def, value, name);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Item, "com.tamsinvoll.mining.item.Item", rt::EventDispatcher)
void mining::item::Item::__reflect(rt::ClassBuilder<Item>& b) {
  b.ctor<rt::Ref<ItemInfo>, int32_t, rt::String>()
      .implements(ItemType::__staticClass())
      .field("info", &Item::info)
      .field("value", &Item::value)
      .field("name", &Item::name)
      .staticField("UPDATE_VALUE", &Item::UPDATE_VALUE)
      .method("use", &Item::use)
      .method("exists", &Item::exists)
      .method("getFeed", &Item::getFeed)
      .method("getName", &Item::getName)
      .method("setName", &Item::setName)
      .method("getTile", &Item::getTile)
      .method("addInfo", &Item::addInfo)
      .method("getInfo", &Item::getInfo)
      .method("setValue", &Item::setValue)
      .method("getNameStr", &Item::getNameStr)
      .method("getElement", &Item::getElement)
      .method("createIcon", &Item::createIcon)
      .method("increaseValue", &Item::increaseValue)
      .method("getDurability", &Item::getDurability)
      .method("getDefaultProjectile", &Item::getDefaultProjectile)
      .staticMethod("write", &Item::write)
      .staticMethod("readName", &Item::readName)
      .staticMethod("read", &Item::read)
      .staticMethod("_getName", &Item::_getName, rt::opt(rt::Dynamic()))
      .staticMethod("_createIcon", &Item::_createIcon)
      .staticMethod("addIcon", &Item::addIcon)
      .staticMethod("getIconDisplay", &Item::getIconDisplay);
}
