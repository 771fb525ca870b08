// Familiar definitions and the types built from them: the registry, the
// construction under a modifier, the cache, creating familiars, the attack
// rules shared with vehicles, and the tooltip lines.
#include "mining/familiar/FamiliarType.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Registry.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::familiar {

// Definitions by id. `types` holds what `getType` built from them, by id and modifier, and is null
// until first needed.
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> FamiliarType::familiars;
rt::Ref<rt::StringMap<rt::Ref<FamiliarType>>> FamiliarType::types;

namespace {

const char* const kClassPackage = "com.tamsinvoll.mining.familiar.";

std::string idText(const rt::String& id) { return id.isNull() ? std::string("?") : id.std(); }

// Only logs; the caller must itself apply the fallback it names in `used`.
void badValue(const rt::String& owner, const char* what, const rt::String& text, const char* used) {
  RT_TRACE(rt::Dynamic(rt::String("Familiar " + idText(owner) + ": bad " + what + " \"" +
                                  (text.isNull() ? std::string() : text.std()) + "\", " + used + " used")));
}

// An integer attribute: `def` when absent, 0 when it does not read as one.
int32_t familiarTypeIntOf(const rt::String& v, int32_t def) {
  if (v.isNull()) return def;
  const rt::Dynamic n = rt::Std::parseInt(v);
  // Unreadable text gives 0 and not `def`: a missing "sight" (default 2) reads as 2, but "abc"
  // reads as 0.
  return n.isNull() ? 0 : n.toInt();
}
int32_t intAttr(const rt::Ref<orvexfl::IXml>& x, const char* name, int32_t def = 0) {
  return familiarTypeIntOf(x ? x->get(rt::String(name)) : rt::String(), def);
}
int32_t intAttr(const rt::Ref<rt::Xml>& x, const char* name, int32_t def = 0) {
  return familiarTypeIntOf(x ? x->get(rt::String(name)) : rt::String(), def);
}

// A cost that is no finite number of 0 or more counts as 0 (logged).
double cleanCost(double cost, const rt::String& owner, const char* what) {
  if (std::isfinite(cost) && cost >= 0) return cost;
  badValue(owner, what, rt::String(rt::Dynamic(cost).toString()), "0");
  return 0;
}

// The first child element of that name, as a plain element.
rt::Ref<rt::Xml> familiarTypeFirstChild(const rt::Ref<orvexfl::IXml>& x, const char* name) {
  if (!x) return nullptr;
  const rt::Dynamic it = x->elementsNamed(rt::String(name));
  return Iteration::hasNext(it) ? Iteration::next(it).as<rt::Xml>() : nullptr;
}

// Rounded half up to two decimals, shortest decimal form (12, 1.5).
std::string shortNumber(double v) {
  // For example 2.346 becomes floor(235.1) / 100 = 2.35.
  const double r = std::floor(v * 100 + 0.5) / 100;
  return rt::Dynamic(r).toString().std();
}

// The value text and colour of a line comparing total t with its bonus m.
// False when the line is left out (t == 0).
bool statValue(double t, double m, std::string& text, int32_t& colour) {
  // The total already contains the bonus, so the base is found by subtraction. Total 12 with bonus
  // 4 gives "8+4" in green, total 5 with bonus -2 gives "7-2" in red, and total 3 with bonus 3
  // gives just "+3". The minus sign comes from the number itself.
  const double b = t - m;
  if (b + m == 0) return false;
  text = b == 0 ? std::string() : shortNumber(b);
  colour = 0;
  if (m != 0) {
    text += (m > 0 ? "+" : "") + shortNumber(m);
    colour = m > 0 ? 0x004C00 : 0x4C0000;
  }
  return true;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, or the loop would not end.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

}  // namespace

double FamiliarType::efficiencyOf(const rt::Ref<orvexfl::IXml>& modifier, const rt::String& owner,
                                  double* efficiency) {
  // Written first so that both early returns leave the caller with 1.
  if (efficiency) *efficiency = 1;
  const rt::String e = modifier ? modifier->get(rt::String("efficiency")) : rt::String();
  if (e.isNull()) return 1;
  const double v = rt::Std::parseFloat(e);
  if (!std::isfinite(v) || v <= 0) {
    badValue(owner, "efficiency", e, "1");
    return 1;
  }
  if (efficiency) *efficiency = v;
  // The result is a cost factor, the inverse of the efficiency: efficiency 2 returns 0.5, so costs
  // halve, and 0.5 returns 2. Zero was turned away above, so the division is defined.
  return 1 / v;
}

FamiliarType::FamiliarType(const rt::Ref<orvexfl::IXml>& def, const rt::Ref<orvexfl::IXml>& modifier) {
  static const rt::String kId("id"), kTalk("talk_sfx"), kCost("costPerSecond"), kType("type");
  // 1.
  id = def ? def->get(kId) : rt::String();
  xml = def;
  talk_sfx = def ? def->get(kTalk) : rt::String();
  // 2. Upkeep per frame (a second counted as 60 frames, as the data expects).
  costPerFrame = 0;
  // For example "30" per second becomes 0.5 per frame. Unreadable, infinite or negative text is
  // logged and leaves the upkeep at 0.
  if (def && def->exists(kCost)) {
    const rt::String text = def->get(kCost);
    const double perSecond = rt::Std::parseFloat(text);
    if (std::isfinite(perSecond) && perSecond >= 0)
      costPerFrame = perSecond / 60;
    else
      badValue(id, "costPerSecond", text, "0");
  }
  // 3. The modifier's bonuses.
  const rt::Ref<orvexfl::IXml>& mod = modifier;
  const int32_t damageBonus = modifier ? intAttr(mod, "attack") : 0;
  // The modifier gives its range in tiles of 16 pixels while attacks hold pixels, so "3" adds 48.
  const int32_t rangeBonus = modifier ? intAttr(mod, "range") * 16 : 0;
  // Fills the `efficiency` field as well, which the tooltip shows; the returned factor scales the
  // attack, spawn and mining costs below.
  const double costFactor = efficiencyOf(mod, id, &efficiency);
  // 4. The attacks.
  attacks = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  if (def) {
    Iteration::forEach(def->elementPathsNamed(rt::String("attack")), [&](const rt::Dynamic& v) {
      rt::Ref<rt::Xml> element;
      rt::String path;
      // The iteration may yield an element with its path or a bare element. In the second case the
      // path stays null; anything else is skipped.
      if (auto xp = v.as<orvexfl::XmlPath>()) {
        element = xp->xml;
        path = xp->path;
      } else if (auto x = v.as<rt::Xml>()) {
        element = x;
      }
      if (!element) return;
      const rt::Ref<rt::Xml>& a = element;
      const rt::String animation = element->exists(rt::String("animation")) ? element->get(rt::String("animation"))
                                                                             : rt::String("attack");
      const rt::String rangeText = element->get(rt::String("range"));
      const double range = rangeText.isNull() ? 0 : rt::Std::parseFloat(rangeText);
      const rt::String costText = element->get(rt::String("cost"));
      // An absent cost is 0 without a log line, whereas a NaN, infinite or negative one is logged
      // before it becomes 0.
      const double cost = cleanCost(costText.isNull() ? 0 : rt::Std::parseFloat(costText), id, "attack cost");
      auto attack = rt::make<enemy::Attack>(intAttr(a, "damage"), element->get(kType), animation,
                                            std::isfinite(range) ? range : 0, cost);
      // Without a usable value the cooldown that `Attack` starts with stays in place.
      if (element->exists(rt::String("cooldown"))) {
        const double cd = rt::Std::parseFloat(element->get(rt::String("cooldown")));
        if (std::isfinite(cd) && cd >= 0)
          attack->cooldown = cd;
        else
          badValue(id, "attack cooldown", element->get(rt::String("cooldown")), "the default");
      }
      attack->xml = element;
      attack->path = path;
      // The bonuses are worked into the stored attacks here, so code that reads `attacks` must not
      // add them a second time.
      modifyAttack(attack, damageBonus, rangeBonus, costFactor);
      attacks->push(attack);
    });
  }
  // 5. The spawn rules: the definition's, then the modifier's.
  spawn = rt::make<rt::Array<rt::Ref<Spawn>>>();
  auto addSpawns = [&](const rt::Dynamic& it) {
    Iteration::forEach(it, [&](const rt::Dynamic& v) {
      rt::Ref<rt::Xml> e = v.as<rt::Xml>();
      if (!e) return;
      // The cost factor goes into each rule, the definition's own as well as the modifier's. Rules
      // that name no item are dropped.
      auto s = rt::make<Spawn>(e, costFactor);
      if (!s->item.isNull()) spawn->push(s);
    });
  };
  if (def) addSpawns(def->elementsNamed(rt::String("spawn")));
  // Must be taken between the two passes, since it marks where the definition's rules end. With
  // two own rules and one from the modifier it is 2 while the list holds 3, and `addInfo` colours
  // the lines by it.
  spawnCt = spawn->length();
  if (modifier) addSpawns(modifier->elementsNamed(rt::String("spawn")));
  // 6.
  sight = intAttr(def, "sight", 2) + (modifier ? intAttr(mod, "sight") : 0);
  // 7. The mining bonus.
  if (rt::Ref<rt::Xml> bp = familiarTypeFirstChild(def, "breakPower")) {
    breakPowerMod = intAttr(bp, "amount");
    // Held as a double so the scaled cost is rounded once, half up: cost 5 at efficiency 2 gives
    // 2.5 and is stored as 3.
    double cost = intAttr(bp, "cost");
    if (costFactor != 1) cost = std::floor(costFactor * cost + 0.5);
    breakPowerModCost = rt::floatToInt(cleanCost(cost, id, "breakPower cost"));
  }
  // 8. The familiar class.
  if (def && def->exists(kType)) {
    std::string name = def->get(kType).std();
    // Class names start with a capital, so the type "flying" finds the class `Flying` in the
    // package.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // An unknown name, a class that is no `Familiar` or one that cannot be created leaves `type`
    // unset, and `create` then builds a plain familiar.
    if (const rt::ClassInfo* c = rt::ClassInfo::byName(std::string_view(std::string(kClassPackage) + name)))
      if (Familiar::__staticClass().isAssignableFrom(c) && c->canCreate()) type = c->value();
  }
  // 9. The light.
  if (rt::Ref<rt::Xml> l = familiarTypeFirstChild(def, "light"))
    light = rt::make<world::LightInfo>(rt::Ref<rt::Object>(l));
  else if (rt::Ref<rt::Xml> ml = familiarTypeFirstChild(modifier, "light"))
    light = rt::make<world::LightInfo>(rt::Ref<rt::Object>(ml));
  // 10. Riding offsets.
  if (def) {
    Iteration::forEach(def->elementsNamed(rt::String("ride")), [&](const rt::Dynamic& v) {
      rt::Ref<rt::Xml> e = v.as<rt::Xml>();
      if (!e) return;
      // The map is made by the first "ride" element, so it stays null for a familiar without any;
      // readers have to check for that.
      if (!ride) ride = rt::make<rt::StringMap<rt::Ref<platform::geom::Point>>>();
      // Missing offsets count as 0, and a later element for the same item replaces the earlier
      // one.
      ride->set(e->get(rt::String("item")), rt::make<platform::geom::Point>(intAttr(e, "x"), intAttr(e, "y")));
    });
  }
}

// ---- the registry ----

rt::Ref<orvexfl::IXml> FamiliarType::get(const rt::String& id) {
  return Registry::find(familiars, id, "No Familiar found: ");
}

// Definitions belong in the registry before `getType` first asks for them: a type that is already
// built is served from the cache until `reset`.
void FamiliarType::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(familiars, id, entry, "Overwrite Familiar: ");
}

void FamiliarType::reset() {
  // Both maps go together, because the cached types were built from these definitions. Familiars
  // already out keep the type they hold.
  familiars = nullptr;
  types = nullptr;
}

void FamiliarType::loadFamiliar(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) return;
  const rt::String id = xml->get(rt::String("id"));
  // The id is the registry key, so an entry without one could not be found again.
  if (id.isNull() || id.view().empty()) {
    RT_TRACE(rt::Dynamic(rt::String("Skipped familiar without an id")));
    return;
  }
  set(id, xml);
}

rt::Ref<FamiliarType> FamiliarType::getType(const rt::String& id, const rt::String& params) {
  rt::Ref<orvexfl::IXml> modifier = params.isNull() ? nullptr : item::ItemInfo::getMod(params);
  // Id "wolf" with the modifier parameter "m" of "3" gives the key "wolf#3". Parameters that name
  // no modifier fall back to the plain id, so such items share one type.
  const rt::String key =
      modifier ? rt::String(idText(id) + "#" + idText(item::ItemInfo::getParameter(params, rt::String("m")))) : id;
  if (!types) types = rt::make<rt::StringMap<rt::Ref<FamiliarType>>>();
  if (!key.isNull())
    if (const rt::Ref<FamiliarType>* cached = types->find(key); cached && *cached) return *cached;
  rt::Ref<orvexfl::IXml> def = get(id);
  // A failed lookup is not cached, so a definition registered later is found by the next call.
  // `FamiliarHandler::readItem` relies on this when it asks again.
  if (!def) return nullptr;
  auto built = rt::make<FamiliarType>(def, modifier);
  types->set(key, built);
  return built;
}

rt::Ref<Familiar> FamiliarType::create(const rt::Ref<item::Item>& it, const rt::Ref<Player>& player,
                                       const rt::Ref<orvexfl::IXml>& xml) {
  rt::Ref<Familiar> made;
  if (type && type->info()) {
    // The order must match the parameters of `Familiar::construct`: item, player, element, type.
    const rt::Dynamic args[] = {rt::Dynamic(it), rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(xml)),
                                rt::Dynamic(rt::Ref<FamiliarType>(this))};
    made = rt::as<Familiar>(type->info()->create(args));
  }
  // Reached when the definition names no usable class or its creation gave no `Familiar`.
  if (!made) made = rt::create<Familiar>(it, player, xml, rt::Ref<FamiliarType>(this));
  if (!made) return nullptr;
  const rt::Ref<rt::Object> local = Main::getLocalPlayer();
  // Only the local player's familiar must find room. A remote one is placed by `setPos` from the
  // received position, so it is not refused here. On null the handler waits and tries again.
  if (player && local.get() == static_cast<rt::Object*>(player.get()) && !made->canPlace()) return nullptr;
  return made;
}

// ---- the attack rules ----

void FamiliarType::modifyAttack(const rt::Ref<enemy::Attack>& attack, int32_t damage, int32_t range,
                                double costFactor) {
  if (!attack) return;
  attack->damage += damage;
  if (costFactor != 1) attack->cost *= costFactor;
  // Only attacks reaching beyond one tile gain range: with a bonus of 16, a range of 48 becomes 64
  // but 16 stays 16.
  if (attack->range > 16) attack->range += range;
}

rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> FamiliarType::modifyAttacks(
    const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks, const rt::Ref<orvexfl::IXml>& modifier) {
  const rt::Ref<orvexfl::IXml>& mod = modifier;
  const int32_t damage = modifier ? intAttr(mod, "attack") : 0;
  const int32_t range = modifier ? intAttr(mod, "range") * 16 : 0;
  // Only the factor is wanted here, so no efficiency pointer is passed; "modifier" is just the
  // owner named in the log.
  const double costFactor = efficiencyOf(mod, rt::String("modifier"));
  auto out = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  for (int32_t i = 0; attacks && i < attacks->length(); ++i) {
    const rt::Ref<enemy::Attack>& a = attacks->get(i);
    if (!a) continue;
    // Works on copies, so the attacks passed in keep their values and the same list can be
    // modified again without the bonuses adding up. Null entries are left out, and a null list
    // gives an empty one.
    rt::Ref<enemy::Attack> c = a->copy();
    modifyAttack(c, damage, range, costFactor);
    out->push(c);
  }
  return out;
}

// ---- tooltip ----

double FamiliarType::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& c, double width, double x,
                             double y, int32_t, const rt::String& params) {
  using item::ItemInfo;
  using orvex::common::Lang;
  static const rt::String kDesc("item.descriptions"), kCommon("common"), kStats("stats");
  auto text = [](const rt::String& section, const char* key) {
    return Lang::getText(section, rt::String(key))->get().toString();
  };
  // 1, 2. The movement kind (exactly that class, not a subclass).
  const rt::ClassInfo* kind = type ? type->info() : nullptr;
  // Compares the full class name, so a subclass of `Flying` gets no line from this.
  if (kind && kind->name() == rt::String(std::string(kClassPackage) + "Flying"))
    y = ItemInfo::addFormattedText(c, width, x, y, text(kDesc, "flying"));
  if (kind && kind->name() == rt::String(std::string(kClassPackage) + "Swimming"))
    y = ItemInfo::addFormattedText(c, width, x, y, text(kDesc, "swimming"));
  // 3.
  if (xml && xml->get(rt::String("underwater")) == rt::String("true"))
    y = ItemInfo::addFormattedText(c, width, x, y, text(kDesc, "underwater"));
  // 4, 5.
  rt::Ref<orvexfl::IXml> modifier = params.isNull() ? nullptr : ItemInfo::getMod(params);
  // Read again for the bonuses alone. The attacks already contain them, so `statValue` can split a
  // damage of 8 with a bonus of 3 into "5+3".
  const rt::Ref<orvexfl::IXml>& mod = modifier;
  int32_t maxDamage = 0, maxRange = 0;
  for (int32_t i = 0; attacks && i < attacks->length(); ++i)
    if (const rt::Ref<enemy::Attack>& a = attacks->get(i)) {
      // The two maxima are independent and may come from different attacks.
      maxDamage = std::max(maxDamage, a->damage);
      // In pixels; the range line divides by 16 and compares with the modifier's value in tiles,
      // so 64 with a bonus of 1 shows as "3+1".
      maxRange = std::max(maxRange, a->range);
    }
  std::string value;
  int32_t colour = 0;
  // 6. Damage.
  if (maxDamage >= 1 && statValue(maxDamage, modifier ? intAttr(mod, "attack") : 0, value, colour))
    y = ItemInfo::_addLine(c, width, x, y, rt::Dynamic(Lang::getText(kCommon, rt::String("damage"))),
                           rt::String(value), true, colour, 1);
  // 7. Efficiency.
  if (efficiency != 1 && efficiency > 0)
    y = ItemInfo::_addLine(c, width, x, y, rt::Dynamic(Lang::getText(kCommon, rt::String("efficiency"))),
                           rt::String(shortNumber(efficiency)), true, efficiency > 1 ? 0x004C00 : 0x4C0000, 1);
  // 8. Collecting.
  const rt::String collect = xml ? xml->get(rt::String("collect")) : rt::String();
  // Any text other than "false" counts as collecting, an empty one included.
  if (!collect.isNull() && collect != rt::String("false"))
    y = ItemInfo::addFormattedText(c, width, x, y, text(kDesc, "collect"));
  // 9. Range in tiles.
  if (maxRange > 16 &&
      statValue(std::floor(maxRange / 16.0 + 0.5), modifier ? intAttr(mod, "range") : 0, value, colour))
    y = ItemInfo::_addLine(c, width, x, y, rt::Dynamic(Lang::getText(kStats, rt::String("range"))),
                           rt::String(value), true, colour, 1);
  // 10. Mining bonus.
  if (breakPowerMod >= 1)
    y = ItemInfo::_addLine(c, width, x, y, rt::Dynamic(Lang::getText(kStats, rt::String("mine_speed"))),
                           rt::String("+" + std::to_string(breakPowerMod)), true, 0, 1);
  // 11. What it produces: black for its own rules, green for the modifier's.
  int32_t own = spawnCt;
  // `own` falls in the loop header so that skipped entries count too. With `spawnCt` 2 and three
  // rules it runs 2, 1, 0, and only the third line is green.
  for (int32_t i = 0; spawn && i < spawn->length(); ++i, --own) {
    const rt::Ref<Spawn>& s = spawn->get(i);
    rt::Ref<ItemInfo> info = s ? ItemInfo::get(s->item) : nullptr;
    // A rule for an item that is not registered gets no line.
    if (!info) continue;
    const std::string name = item::Item::langText(info)->get().toString().std();
    const std::string shown =
        "[color=770000]" + item::Item::getIconDisplay(info, rt::String()).std() + " " + name + "[/color]";
    const std::string line = replaceAll(text(kDesc, "spawn").std(), "{item}", shown);
    y = ItemInfo::addFormattedText(c, width, x, y, rt::String(line), 1, own > 0 ? 0 : 0x004C00);
  }
  // The y below the last line added, or the y passed in when nothing applied, so the caller can go
  // on from there.
  return y;
}

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::FamiliarType, "com.tamsinvoll.mining.familiar.FamiliarType", rt::Object)
void mining::familiar::FamiliarType::__reflect(rt::ClassBuilder<FamiliarType>& b) {
  using C = FamiliarType;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("type", &C::type)
      .field("spawn", &C::spawn)
      .field("xml", &C::xml)
      .field("attacks", &C::attacks)
      .field("costPerFrame", &C::costPerFrame)
      .field("sight", &C::sight)
      .field("breakPowerMod", &C::breakPowerMod)
      .field("breakPowerModCost", &C::breakPowerModCost)
      .field("light", &C::light)
      .field("efficiency", &C::efficiency)
      .field("spawnCt", &C::spawnCt)
      .field("ride", &C::ride)
      .field("talk_sfx", &C::talk_sfx)
      .staticField("familiars", &C::familiars)
      .staticField("types", &C::types)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("loadFamiliar", &C::loadFamiliar)
      .staticMethod("getType", &C::getType, rt::opt(rt::String()))
      .method("create", &C::create)
      .method("addInfo", &C::addInfo)
      .staticMethod("modifyAttack", &C::modifyAttack)
      .staticMethod("modifyAttacks", &C::modifyAttacks);
}
