#include "mining/item/Equipment.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/DifficultyMode.hpp"
#include "mining/Main.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "tiles/Tile.hpp"

#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

// ==== equipment ====
Equipment::Equipment(const rt::Ref<orvexfl::IXml>& xml) : ItemInfo(xml) {
  if (!xml) return;
  rt::Dynamic it = rt::Dynamic(xml->elementsNamed(rt::String("flight")));
  if (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    flight = rt::make<Flight>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Reflect::callField(it, rt::Atom("next"), {}).cast<rt::Xml>(), rt::String())));
}
// ==== end equipment ====

// ==== equipment-info ====
namespace {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

rt::Dynamic fieldOf(const rt::Dynamic& o, const char* name) {
  if (o.isNull() || !rt::Reflect::hasField(o, rt::Atom(name))) return rt::Dynamic();
  return rt::Reflect::field(o, rt::Atom(name));
}

double numberOf(const rt::Dynamic& o, const char* name) {
  rt::Dynamic v = fieldOf(o, name);
  return v.isNull() ? 0 : v.toFloat();
}

rt::Dynamic callOf(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (o.isNull()) return rt::Dynamic();
  bool found = false;
  rt::Dynamic r = rt::Reflect::callField(o, rt::Atom(name), rt::Args(args.begin(), args.size()), &found);
  return found ? r : rt::Dynamic();
}

rt::String attrOf(const rt::Dynamic& view, const char* name) {
  if (view.isNull()) return rt::String();
  return rt::Reflect::callField(view, rt::Atom("get"), {rt::Dynamic(rt::String(name))}).toStringOrNull();
}

int32_t whole(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

bool isTrue(const rt::String& v) { return !v.isNull() && v == std::string_view("true"); }

rt::Ref<Mutable> text(const char* section, const char* key) { return Lang::getText(section, rt::String(key)); }

// The capacity curve of the current difficulty mode, rounded, never below 0.
int32_t curved(double v) {
  if (rt::Ref<DifficultyMode> mode = DifficultyMode::getCurrent())
    v = DifficultyMode::modify(v, mode->capacityA, mode->capacityB);
  return static_cast<int32_t>(std::floor(std::max(0.0, v) + 0.5));
}

double placeIconLine(const rt::Ref<platform::display::DisplayObjectContainer>& c, double x, double y,
                     const char* tile, const rt::Ref<Mutable>& line, int32_t colour) {
  rt::Ref<platform::display::DisplayObject> icon = ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String(tile))));
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  auto sprite = rt::make<orvexfl::TextSprite>(line, rt::make<orvex::text::CharacterPlacer>(0, 0), colour, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + ItemInfo::lineHeight();
}

}  // namespace

rt::String Equipment::toStr(double value, int32_t bonus, bool plus) {
  std::string out;
  if (value != 0) {
    const double r = std::floor(value * 100 + 0.5) / 100;
    if (plus && value > 0) out += "+";
    out += rt::Dynamic(r).toString().std();
  }
  if (bonus != 0) {
    if (bonus > 0) out += "+";
    out += rt::Dynamic(std::floor(bonus * 100.0 + 0.5) / 100).toString().std();
  }
  return rt::String(out);
}

double Equipment::addLine(const rt::Ref<Container>& c, double width, double x, double y, const rt::Dynamic& title,
                          double value, int32_t bonus, bool colon, bool plus) {
  if (value + bonus == 0) return y;
  const int32_t colour = bonus > 0 ? 0x004C00 : bonus < 0 ? 0x4C0000 : 0;
  return ItemInfo::_addLine(c, width, x, y, title, toStr(value, bonus, plus), colon, colour);
}

double Equipment::addStorage(const rt::Ref<Container>& c, double, double x, double y, const rt::String& pool,
                             int32_t amount) {
  rt::Ref<platform::display::DisplayObject> icon = _createIcon(rt::Dynamic(tiles::Tile::get(pool)));
  icon->set_x(x);
  icon->set_y(y);
  c->addChild(icon);
  rt::String key = pool;
  const rt::String on = get_attr("equipOn");
  if (!on.isNull())
    if (rt::Ref<world::ObjectInfo> o = world::ObjectInfo::_get(on)) {
      const rt::String fuel = o->xml ? o->xml->get(rt::String("fuelName")) : rt::String();
      if (!fuel.isNull() && Lang::hasText("common", fuel + rt::String("_per_hit"))) key = fuel;
    }
  auto line = rt::make<orvex::common::mutables::Concat>(Lang::getText("common", key + rt::String("_per_hit")),
                                                        rt::String(" ") + rt::String::fromInt(amount));
  auto sprite = rt::make<orvexfl::TextSprite>(line, rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1, nullptr);
  sprite->set_x(x + 10);
  sprite->set_y(y);
  c->addChild(sprite);
  return y + lineHeight();
}

double Equipment::innerAddInfo(const rt::Ref<Container>& c, double width, double x, double y, int32_t value,
                               const rt::String& parameters, bool flag, const rt::Dynamic& owner) {
  rt::Dynamic self(rt::Ref<Equipment>(this));
  // The used item named by the parameter "u": the plain lines, the sentence
  // naming it, then its own lines with this definition as owner.
  rt::Dynamic u = callOf(rt::Dynamic(rt::ClassInfo::byName("com.tamsinvoll.mining.item.ItemInfo")->value()),
                         "getParameter", {rt::Dynamic(parameters), rt::Dynamic(rt::String("u"))});
  if (!u.isNull())
    if (rt::Ref<ItemInfo> used = ItemInfo::get(u.toString())) {
      y = ItemInfo::innerAddInfo(c, width, x, y, value, parameters, flag, owner);
      const std::string label = "[color=770000]" + used->getDisplay(rt::Dynamic(), false).std().substr(14);
      std::string t = Lang::getText("item.descriptions", rt::String("use_item"))->get().toString().std();
      for (size_t at = t.find("{item}"); at != std::string::npos; at = t.find("{item}", at + label.size()))
        t.replace(at, 6, label);
      y = addFormattedText(c, width, x, y, rt::String(t));
      return used->innerAddInfo(c, width, x, y, value, rt::String(), flag, self);
    }

  rt::Dynamic mod = callOf(self, "getMod", {rt::Dynamic(parameters)});
  auto b = [&](const char* a) { return whole(attrOf(mod, a)); };
  const double startY = y;
  if (get_attr("slot") != std::string_view("familiar")) {
    bool loaded = false;
    if (numberOf(self, "range") != 0 && !get_attr("projectile").isNull())
      if (rt::Ref<ItemInfo> p = ItemInfo::get(get_attr("projectile")))
        loaded = p->xml && rt::Reflect::callField(rt::Dynamic(p->xml->elementsNamed(rt::String("projectile"))),
                                                  rt::Atom("hasNext"), {})
                               .toBool();
    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "attack")), numberOf(self, "attack"), b("attack"), true,
                loaded);
    if (numberOf(self, "range") != 0)
      y = addLine(c, width, x, y, rt::Dynamic(text("stats", "range")), numberOf(self, "range"), b("range"));
    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "cut")), numberOf(self, "cut"), b("cut"));
    y = addLine(c, width, x, y, rt::Dynamic(text("stats", "spirit")), numberOf(self, "spirit"), b("spirit"));
  }
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "defense")), numberOf(self, "defense"), b("defense"));
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "elementDefense")), numberOf(self, "elementDefense"),
              b("elementDefense"));
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "mine")), numberOf(self, "mine"), b("mine"));
  y = addLine(c, width, x, y, rt::Dynamic(text("common", "capacity")), curved(numberOf(self, "capacity")),
              b("capacity"), false);
  y = addLine(c, width, x, y, rt::Dynamic(text("stats", "fishing")), numberOf(self, "fishing"), b("fishing"));
  y = addLine(c, width, x, y, rt::Dynamic(text("common", "depth")), whole(get_attr("max_depth")), b("max_depth"),
              false);
  const double o = numberOf(self, "oxygen");
  const int32_t ob = b("oxygen");
  if (o + ob > 0)
    y = placeIconLine(c, x, y, "oxygen",
                      rt::make<orvex::common::mutables::Concat>(text("common", "oxygen"),
                                                                rt::String(": ") + toStr(o, ob)),
                      ob > 0 ? 0x004C00 : ob < 0 ? 0x4C0000 : 0);
  auto note = [&](const rt::String& key) {
    if (Lang::hasText("item.descriptions", key))
      y = addFormattedText(c, width, x, y, Lang::getText("item.descriptions", key)->get().toString());
  };
  if (!get_attr("block").isNull()) note(rt::String("block_") + get_attr("block"));
  if (isTrue(get_attr("omnidirectional"))) note(rt::String("omnidirectional"));
  if (isTrue(get_attr("blockIgnoreArmor"))) note(rt::String("blockIgnoreArmor"));

  const double ix = x + 16, iw = width - 16;
  if (flight) {
    rt::Dynamic f{flight};
    const double height = numberOf(f, "height");
    if (height > 0)
      y = _addLine(c, width, x, y, rt::Dynamic(text("common", "flight")), twoDigits(height), false);
    if (!(flag && y - startY >= 40)) {
      const double speed = numberOf(f, "speed");
      if (speed > 0) y = _addLine(c, iw, ix, y, rt::Dynamic(text("stats", "speed")), twoDigits(speed));
      const int32_t w = curved(numberOf(f, "maxWeight"));
      if (w > 0)
        y = _addLine(c, iw, ix, y, rt::Dynamic(text("item.descriptions", "max_weight")), rt::String::fromInt(w));
      rt::Dynamic cost = fieldOf(f, "equipCost");
      rt::Dynamic r = callOf(cost, "addInfo", {rt::Dynamic(c), rt::Dynamic(iw), rt::Dynamic(ix), rt::Dynamic(y)});
      if (!r.isNull()) y = r.toFloat();
    }
  }
  rt::Dynamic pump = fieldOf(self, "pump");
  if (!pump.isNull()) {
    y = addFormattedText(c, width, x, y, text("item.descriptions", "pump")->get().toString());
    rt::Dynamic r = callOf(pump, "addInfo",
                           {rt::Dynamic(c), rt::Dynamic(iw), rt::Dynamic(ix), rt::Dynamic(y),
                            rt::Dynamic(rt::String("cost_per_tile"))});
    if (!r.isNull()) y = r.toFloat();
  }
  y = addHitEffects(c, width, x, y);

  auto efficient = [&](int32_t cost) {
    rt::Dynamic r = callOf(self, "modifyEfficiency", {rt::Dynamic(cost), rt::Dynamic(parameters)});
    return r.isNull() ? cost : static_cast<int32_t>(r.toFloat());
  };
  const int32_t storageCost = static_cast<int32_t>(numberOf(self, "storageCost"));
  if (storageCost > 0) y = addStorage(c, width, x, y, fieldOf(self, "storageType").toStringOrNull(), efficient(storageCost));

  if (numberOf(self, "stamina") > 0 && !callOf(self, "hasActionId", {rt::Dynamic(rt::String("eat"))}).toBool()) {
    rt::Ref<Main> main = Main::current();
    rt::Dynamic player = main ? rt::Dynamic(main->player) : rt::Dynamic();
    // Without a player (menus, the title screen) the raw stamina shows.
    rt::Dynamic raw = player.isNull() ? rt::Dynamic() : callOf(self, "getStamina", {player});
    const int32_t s = efficient(raw.isNull() ? static_cast<int32_t>(numberOf(self, "stamina")) : static_cast<int32_t>(raw.toFloat()));
    rt::Dynamic who = owner.isNull() ? self : owner;
    const rt::String ratio = attrOf(fieldOf(who, "xml"), "staminaToStorage");
    if (!ratio.isNull()) {
      double r = rt::parseFloat(ratio.view());
      if (std::isnan(r)) r = 0;
      y = addStorage(c, width, x, y, fieldOf(who, "storageType").toStringOrNull(),
                     static_cast<int32_t>(std::floor(s * r + 0.5)));
    } else {
      y = placeIconLine(c, x, y, "stamina",
                        rt::make<orvex::common::mutables::Concat>(text("common", "stamina_per_hit"),
                                                                  rt::String(" ") + rt::String::fromInt(s)),
                        0);
    }
  }

  rt::Dynamic equipOn = fieldOf(self, "equipOn");
  if (!equipOn.isNull()) {
    rt::Dynamic keys = callOf(equipOn, "keys", {});
    std::vector<rt::String> ids;
    while (!keys.isNull() && rt::Reflect::callField(keys, rt::Atom("hasNext"), {}).toBool())
      ids.push_back(rt::Reflect::callField(keys, rt::Atom("next"), {}).toString());
    std::sort(ids.begin(), ids.end(), [](const rt::String& a, const rt::String& b) { return a.std() < b.std(); });
    for (const rt::String& oid : ids) {
      rt::Ref<world::ObjectInfo> info = world::ObjectInfo::_get(oid);
      if (!info) continue;
      rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
      vars->set(rt::String("this"), rt::Dynamic(info));
      if (rt::Ref<Mutable> t = info->getTitle(vars))
        y = _addLine(c, width, x, y, rt::Dynamic(text("item.descriptions", "equipOn")), t->get().toString());
    }
  }
  return ItemInfo::innerAddInfo(c, width, x, y, value, parameters, flag, owner);
}
// ==== end equipment-info ====

}  // namespace mining::item

RT_REGISTER(mining::item::Equipment, "com.tamsinvoll.mining.item.Equipment", mining::item::ItemInfo)
void mining::item::Equipment::__reflect(rt::ClassBuilder<Equipment>& b) {
  // ==== reflect equipment ====
  b.ctor<rt::Ref<orvexfl::IXml>>().field("flight", &Equipment::flight);
  // ==== end reflect equipment ====
  // ==== reflect equipment-info ====
  b.method("innerAddInfo", &Equipment::innerAddInfo, rt::opt(false), rt::opt(rt::Dynamic()))
      .staticMethod("addLine", &Equipment::addLine, rt::opt(0), rt::opt(true), rt::opt(false))
      .staticMethod("toStr", &Equipment::toStr, rt::opt(false))
      .method("addStorage", &Equipment::addStorage);
  // ==== end reflect equipment-info ====
}
