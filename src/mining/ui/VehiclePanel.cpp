/*
 * Builds a column of vehicle statistics and keeps the changing ones current. The constructor
 * decides once which rows exist, moving a running `y` down, and leaves the fields of absent rows
 * null. `init` then subscribes to the vehicle and calls each update method once to fill its row;
 * `destroy` drops the subscriptions. Update methods write into shared Mutable texts, which the
 * text sprites were built on, so no row is rebuilt. The vehicle is held weakly and locked anew in
 * each method.
 */
#include "mining/ui/VehiclePanel.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;
using Mutable = orvex::common::mutables::Mutable;

rt::Ref<Mutable> text(const char* section, const char* id) {
  return Lang::getText(rt::String(section), rt::String(id));
}
// Each call makes a separate text, so setting one row's value cannot change another's.
rt::Ref<Mutable> plain(const rt::String& s) {
  auto m = rt::make<Mutable>();
  m->set(rt::Dynamic(s));
  return m;
}
// A label text followed by ":". The label's shown text (not its "section>id" name) is used, and the joined text
// follows it when the language changes.
rt::Ref<Mutable> withColon(const rt::Ref<Mutable>& label) {
  return rt::make<orvex::common::mutables::Concat2>(label ? label : plain(rt::String("")), plain(rt::String("")),
                                                    rt::String(":"));
}
rt::String attr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  return xml ? xml->get(rt::String(name)) : rt::String();
}
bool is(const rt::String& v, const char* want) { return !v.isNull() && v == rt::String(want); }
double lineHeight() { return ItemRenderer::lineHeight(); }
void tint(const rt::Ref<platform::display::DisplayObject>& d, int32_t colour) {
  // Splits 0xRRGGBB into three multipliers from 0 to 1: 0x004C00 gives 0 for red, 76/255 or about
  // 0.3 for green, and 0 for blue.
  if (!d) return;
  d->setColorTransform(platform::geom::ColorTransform(((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                                                      (colour & 0xFF) / 255.0));
}
int32_t capacityOf(const rt::Ref<world::vehicle::Vehicle>& v) { return v && v->vinfo ? v->vinfo->fuel : 0; }
rt::Ref<orvexfl::IXml> xmlOf(const rt::Ref<world::vehicle::Vehicle>& v) { return v && v->info ? v->info->xml : nullptr; }
// Tests that the slot exists, not that something is worn in it. A vehicle with an empty attack
// slot is still handled by `updateEquipment`.
bool hasAttackSlot(const rt::Ref<world::vehicle::Vehicle>& v) {
  return v && v->equipment && v->equipment->slot_map && v->equipment->slot_map->exists(rt::String("attack"));
}
// An item definition by id: none for an empty id, reported when missing.
rt::Ref<item::ItemInfo> itemOf(const rt::Dynamic& id) {
  const rt::String s = id.isNull() ? rt::String() : rt::Std::string(id);
  if (s.isNull() || s.length() == 0) return nullptr;
  return item::ItemInfo::get(s);
}

}  // namespace

rt::String VehiclePanel::twoDecimals(double n) {
  // Rounds to hundredths with halves upward: 0.126 becomes 12.6, then 13, then 0.13. Whole numbers
  // come through unchanged.
  const double r = std::floor(n * 100 + 0.5) / 100;
  return rt::Std::string(rt::Dynamic(r));
}

rt::String VehiclePanel::bonusText(int32_t b) {
  if (b == 0) return rt::String("");
  // A plus sign is added by hand, while a negative number brings its own sign. Zero gives no text,
  // so the result can be appended directly to a base value.
  return b > 0 ? rt::String("+") + twoDecimals(b) : twoDecimals(b);
}

// Black for no bonus, dark green for a gain, dark red for a loss.
int32_t VehiclePanel::tintFor(int32_t b) { return b == 0 ? 0x000000 : (b > 0 ? 0x004C00 : 0x4C0000); }

// Reads one number from the modifier carried by a name. No name, no modifier, no such attribute
// and text that does not parse all give 0, so callers can add the result without checking.
int32_t VehiclePanel::modValue(const rt::String& nameText, const rt::String& key) {
  if (nameText.isNull()) return 0;
  rt::Ref<orvexfl::IXml> mod = item::ItemInfo::getMod(nameText);
  if (!mod) return 0;
  const rt::String v = mod->get(key);
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}

rt::Ref<orvexfl::TextSprite> VehiclePanel::addLabel(const rt::Ref<Mutable>& t, double x, double y, double scale) {
  auto s = rt::make<orvexfl::TextSprite>(t, rt::make<orvex::text::CharacterPlacer>(0), 0x000000, scale, nullptr);
  s->set_x(x);
  s->set_y(y);
  addChild(s);
  return s;
}

rt::Ref<orvexfl::TextSprite> VehiclePanel::addValue(const rt::Ref<Mutable>& value, double width, double y) {
  // No x is set for a value: its position across the row comes from the width given to the placer.
  auto s = rt::make<orvexfl::TextSprite>(value, rt::make<orvex::text::CharacterPlacer>(width, 2), 0x000000, 1, nullptr);
  s->set_y(y);
  addChild(s);
  return s;
}

// The third argument is accepted but not used; the height follows from the rows. No listener is
// attached here, so the rows show starting texts until `init` runs.
VehiclePanel::VehiclePanel(const rt::Ref<world::vehicle::Vehicle>& v, double w, double) : vehicle_(v), width_(w) {
  attack = plain(rt::String("-"));
  defense = plain(rt::String(""));
  health = plain(rt::String(""));
  const double lh = lineHeight();
  // Leaves room at the right for a one-tile icon and 6 pixels of space. With `w` 150 and 16-pixel
  // tiles, values get 128, the icon starts at 131 and ends at 147, 3 pixels short of the edge.
  const double vw = w - tiles::Tile::SIZE - 6;
  rt::Ref<orvexfl::IXml> xml = xmlOf(v);

  // Health.
  addLabel(text("common", "health"), 13, 3);
  if (rt::Ref<platform::display::DisplayObject> icon =
          item::ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String("vehicle_health"))))) {
    icon->set_x(3);
    icon->set_y(3);
    addChild(icon);
  }
  addValue(health, w - 3, 3);
  double y = lh + 3;

  // Oxygen, for a vehicle with an air store of its own.
  if (world::IOxygen* o2 = v ? dynamic_cast<world::IOxygen*>(v.get()) : nullptr; o2 && o2->getMaxOxygen() > 0) {
    // Made only inside this branch, so a null `oxygen` tells `updateO2` that there is no such row.
    oxygen = plain(rt::String(""));
    addLabel(withColon(text("common", "oxygen")), 13, y);
    if (auto icon = item::ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String("oxygen"))))) {
      icon->set_x(3);
      icon->set_y(y);
      addChild(icon);
    }
    addValue(oxygen, w - 6, y);
    y += lh;
  }

  // Power and the fuel bar.
  if (const int32_t cap = capacityOf(v); cap >= 1) {
    power = plain(rt::String(""));
    addLabel(withColon(Lang::getText(rt::String("common"), v->fuelName)), 13, y);
    if (auto icon = item::ItemInfo::_createIcon(rt::Dynamic(tiles::Tile::get(rt::String("power"))))) {
      icon->set_x(3);
      icon->set_y(y);
      addChild(icon);
    }
    addValue(power, w - 3, y);
    y += lh;
    // The cast matters because both numbers may be whole: 30 of 120 must give 0.25, where integer
    // division would give 0. The capacity is at least 1 here, so the division is defined.
    progress = Fuel::createFuelBar(static_cast<double>(v->fuel) / cap);
    if (progress) {
      // Centres a width of 60: with `w` 150 the bar starts at 45.
      progress->set_x((w - 60) * 0.5);
      progress->set_y(y + 2);
      addChild(progress);
    }
    // The space is taken whether or not a bar was created, so the rows below keep their places.
    y += 7;
  }

  // Attack.
  weap = addLabel(withColon(text("stats", "attack")), 3, y);
  // Starts empty and is drawn later, by `attackFromDefinition` or by `updateEquipment`, depending
  // on whether the vehicle has an attack slot.
  attack_icon = rt::make<orvexfl::TileLayer>();
  attack_icon->set_x(vw + 3);
  attack_icon->set_y(y);
  addChild(attack_icon);
  attack_text = addValue(attack, vw, y);
  y += lh;

  // Defence: computed once.
  addLabel(withColon(text("stats", "defense")), 3, y);
  {
    int32_t base = 0;
    // The weaker side counts: 4 at the back and 6 at the front show as 4.
    if (v && v->vinfo) base = std::min(v->vinfo->back_defense, v->vinfo->front_defense);
    const int32_t b = modValue(v ? v->name : rt::String(), rt::String("defense"));
    // Base and bonus stand side by side and are not added up: 5 with a bonus of 3 reads 5+3, not
    // 8. A base of 0 is left out, so 0 with no bonus leaves the row blank.
    defense->set(rt::Dynamic((base == 0 ? rt::String("") : twoDecimals(base)) + bonusText(b)));
    defense_tint = tintFor(b);
    tint(addValue(defense, vw, y), defense_tint);
  }
  y += lh;

  // Mining.
  if (is(attr(xml, "type"), "mining") || is(attr(xml, "showMine"), "true")) {
    addLabel(withColon(text("stats", "mine")), 3, y);
    // This text is not kept in a field, so the number stays as it was when the panel was built.
    addValue(plain(rt::String::fromInt(v ? v->mine_power : 0)), vw, y);
    y += lh;
  }

  // A row whose value starts as "-" with a tile layer for its icon just
  // right of it (the icon is drawn once the value is known).
  auto iconRow = [&](const char* label, rt::Ref<Mutable>& value, rt::Ref<orvexfl::TileLayer>& icon) {
    // `value` and `icon` are references to the panel's fields. Filling them is what marks the row
    // as present for `init` and `updateObservable`.
    value = plain(rt::String("-"));
    addLabel(text("common", label), 3, y);
    icon = rt::make<orvexfl::TileLayer>();
    icon->set_x(vw + 3);
    icon->set_y(y);
    addChild(icon);
    addValue(value, vw, y);
    y += lh;
  };

  // Flight height.
  if (v && v->vinfo && !v->vinfo->flight_height.isNull()) iconRow("flight", flight_height, flight_icon);

  // Diving depth.
  if (is(attr(xml, "underwater"), "true") || is(attr(xml, "type"), "submarine"))
    iconRow("depth", max_depth, depth_icon);

  // The modifier the name carries.
  if (v && is(attr(xml, "allowModifier"), "true")) {
    // The name holds the modifier's item id under the parameter "m". A name without one yields no
    // definition, and the row is left out.
    const rt::String m = v->name.isNull() ? rt::String() : item::ItemInfo::getParameter(v->name, rt::String("m"));
    if (rt::Ref<item::ItemInfo> mod = itemOf(rt::Dynamic(m))) {
      // The caption is drawn at half scale, and the item starts half a line lower, leaving room
      // for it above.
      addLabel(text("common", "modifier"), 3, y, 0.5);
      ItemRenderer::addItem(rt::Ref<platform::display::DisplayObjectContainer>(this), rt::Dynamic(mod), 3,
                            y + std::floor(lh / 2));
    }
  }
}

// Used when there is no attack slot to watch: the figures come from the vehicle's definition, and
// `init` works them out once each time it runs.
void VehiclePanel::attackFromDefinition() {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  auto attacks = v && v->vinfo ? v->vinfo->attacks : nullptr;
  if (!attacks || attacks->length() == 0) {
    attack->set(rt::Dynamic(rt::String("-")));
    return;
  }
  // The strongest attack is shown, not the sum: damages of 3, 7 and 5 give 7. Starting at 0 means
  // negative damages count as 0.
  int32_t most = 0;
  for (int32_t i = 0; i < attacks->length(); ++i)
    if (auto a = attacks->get(i)) most = std::max(most, a->damage);
  const int32_t b = modValue(v->name, rt::String("attack"));
  attack->set(rt::Dynamic((most == 0 ? rt::String("") : twoDecimals(most)) + bonusText(b)));
  attack_tint = tintFor(b);
  tint(attack_text, attack_tint);
  rt::Ref<orvexfl::IXml> xml = xmlOf(v);
  rt::Ref<tiles::Tile> tile;
  if (const rt::String id = attr(xml, "attack_icon"); !id.isNull()) tile = tiles::Tile::_get(id);
  // The vehicle's own display tile stands in when "attack_icon" is absent or names no tile. If
  // that fails as well, the text stays and the icon layer is left empty.
  if (!tile && v->info) tile = tiles::Tile::_get(v->info->getDisplayTile());
  if (!tile) return;
  attack_icon->beginDraw();
  tile->render(nullptr, attack_icon.get(), 0, 0);
  attack_icon->endDraw();
}

void VehiclePanel::init(const rt::Ref<rt::Event>& event) {
  // Clears every subscription first. A repeated `init` therefore starts afresh, including the ones
  // that the branches below may not set again.
  destroy(event);
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  if (!v) return;
  // One source or the other feeds the attack row. The slot can change while the panel is shown, so
  // it is subscribed to; the definition's attacks are read just here.
  if (hasAttackSlot(v)) {
    slot_ = rt::Subscription(v->equipment->get(rt::String("attack")), rt::Atom(Mutable::UPDATED),
                             rt::self(this, &VehiclePanel::updateEquipment));
    updateEquipment(nullptr);
  } else {
    attackFromDefinition();
  }
  health_ = rt::Subscription(v, world::Object::CHANGE_HEALTH, rt::self(this, &VehiclePanel::updateHealth));
  // Called directly after subscribing, with a null event, because a subscription reports later
  // changes and not the present value. The rows below follow the same pattern.
  updateHealth(nullptr);
  fuel_ = rt::Subscription(v, structure::IFuelable::UPDATE_FUEL, rt::self(this, &VehiclePanel::updatePower));
  updatePower(nullptr);
  oxygen_ = rt::Subscription(v, Player::CHANGE_OXYGEN, rt::self(this, &VehiclePanel::updateO2));
  updateO2(nullptr);
  // Two separate conditions: the row was built, and the vehicle has a value to watch. Either may
  // be missing without the other.
  if (flight_height && v->flight_height) {
    flight_ = rt::Subscription(v->flight_height, rt::Atom(Mutable::UPDATED),
                               rt::self(this, &VehiclePanel::updateFlightHeight));
    updateFlightHeight(nullptr);
  }
  if (max_depth && v->max_depth) {
    depth_ = rt::Subscription(v->max_depth, rt::Atom(Mutable::UPDATED), rt::self(this, &VehiclePanel::updateMaxDepth));
    updateMaxDepth(nullptr);
  }
}

void VehiclePanel::destroy(const rt::Ref<rt::Event>&) {
  slot_.clear();
  health_.clear();
  fuel_.clear();
  oxygen_.clear();
  flight_.clear();
  depth_.clear();
}

void VehiclePanel::updateHealth(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  if (!v) return;
  using orvex::common::Utils;
  health->set(rt::Dynamic(Utils::largeNumberFormat(v->health) + rt::String("/") +
                          Utils::largeNumberFormat(v->getMaxHealth())));
}

void VehiclePanel::updatePower(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  const int32_t cap = capacityOf(v);
  // Besides skipping vehicles without fuel, this keeps the division for the bar below from having
  // a capacity of 0.
  if (!v || cap <= 0) return;
  using orvex::common::Utils;
  // `power` and `progress` are tested separately because `createFuelBar` may have given no bar
  // while the text row exists.
  if (power) power->set(rt::Dynamic(Utils::largeNumberFormat(v->fuel) + rt::String("/") + Utils::largeNumberFormat(cap)));
  if (progress) progress->setProgress(static_cast<double>(v->fuel) / cap, 5, nullptr);
}

void VehiclePanel::updateO2(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  if (!oxygen || !v) return;
  world::IOxygen* o2 = dynamic_cast<world::IOxygen*>(v.get());
  if (!o2) return;
  using orvex::common::Utils;
  // The casts drop any fraction: 7.9 units of oxygen show as 7.
  oxygen->set(rt::Dynamic(Utils::largeNumberFormat(static_cast<int32_t>(o2->getOxygen())) + rt::String("/") +
                          Utils::largeNumberFormat(static_cast<int32_t>(o2->getMaxOxygen()))));
}

// Shared by the flight and depth rows. The source is expected to hold a Pair whose first part is
// an item id, drawn as the icon, and whose second part is the value, shown as text.
void VehiclePanel::updateObservable(const rt::Ref<Mutable>& source, const rt::Ref<Mutable>& value,
                                    const rt::Ref<orvexfl::TileLayer>& icon) {
  if (!value || !icon) return;
  const rt::Dynamic held = source ? source->get() : rt::Dynamic();
  if (rt::Ref<orvex::common::Pair> pair = held.as<orvex::common::Pair>()) {
    value->set(rt::Dynamic(rt::Std::string(pair->second)));
    CharacterPanel::setIcon(itemOf(pair->first), nullptr, icon);
  } else {
    // An absent source, an empty one, or one holding something other than a Pair resets both text
    // and icon, so nothing from an earlier value remains.
    value->set(rt::Dynamic(rt::String("-")));
    CharacterPanel::setIcon(nullptr, nullptr, icon);
  }
}

void VehiclePanel::updateFlightHeight(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  if (v) updateObservable(v->flight_height, flight_height, flight_icon);
}

void VehiclePanel::updateMaxDepth(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  if (v) updateObservable(v->max_depth, max_depth, depth_icon);
}

void VehiclePanel::updateEquipment(const rt::Ref<rt::Event>&) {
  rt::Ref<world::vehicle::Vehicle> v = vehicle_.lock();
  // Repeats the test made in `init`, as a reported change can arrive when the vehicle is gone; it
  // also covers the null vehicle before the dereference below.
  if (!hasAttackSlot(v)) return;
  rt::Ref<item::Item> worn = v->equipment->getItem(rt::String("attack"));
  rt::Ref<item::Equipment> eq = worn ? rt::as<item::Equipment>(worn->info) : nullptr;
  // Modifiers are looked up by the worn item's custom name, whereas the base figures come from its
  // equipment definition.
  const rt::String nameText = worn ? worn->getCustomName() : rt::String();
  const char* chosen = nullptr;
  int32_t total = 0;
  if (eq) {
    auto sum = [&](int32_t base, const char* key) { return base + modValue(nameText, rt::String(key)); };
    const int32_t at = sum(eq->attack, "attack"), cut = sum(eq->cut, "cut"), fish = sum(eq->fishing, "fishing"),
                  range = sum(eq->range, "range");
    // Picks the one statistic to show. Attack wins ties with cut: 6 and 6 shows attack 6, while 4
    // and 6 shows cut 6. Fishing, and after it range, are reached only when attack and cut are
    // both below 1. If all are below 1, nothing is chosen and the value is "-".
    if (at >= 1 && at >= cut) chosen = "attack", total = at;
    else if (cut >= 1) chosen = "cut", total = cut;
    else if (fish >= 1) chosen = "fishing", total = fish;
    else if (range >= 1) chosen = "range", total = range;
  }
  if (chosen) {
    // The row's label follows the chosen statistic, which is why `weap` is kept as a field.
    weap->setText(withColon(text("stats", chosen)));
    // The modifier is already inside this total, unlike in `attackFromDefinition`, where base and
    // bonus are written apart.
    attack->set(rt::Dynamic(rt::String::fromInt(total)));
  } else {
    attack->set(rt::Dynamic(rt::String("-")));
  }
  // Runs in both cases: with nothing worn, or something that is not Equipment, the definition
  // passed is null.
  CharacterPanel::setIcon(eq ? rt::Ref<item::ItemInfo>(eq) : nullptr,
                          worn ? rt::Ref<rt::Object>(worn->name) : nullptr, attack_icon);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::VehiclePanel, "com.tamsinvoll.mining.ui.VehiclePanel", orvexfl::InitSprite)
void mining::ui::VehiclePanel::__reflect(rt::ClassBuilder<VehiclePanel>& b) {
  using P = VehiclePanel;
  // Registers all three constructor parameters, the unused one included, since the types must
  // match the constructor. The update methods take an optional null event, so they can be called
  // by name without one.
  b.ctor<rt::Ref<world::vehicle::Vehicle>, double, double>()
      .property("vehicle", &P::get_vehicle, nullptr)
      .field("progress", &P::progress)
      .field("attack_text", &P::attack_text)
      .field("attack", &P::attack)
      .field("defense", &P::defense)
      .field("flight_height", &P::flight_height)
      .field("max_depth", &P::max_depth)
      .field("health", &P::health)
      .field("power", &P::power)
      .field("oxygen", &P::oxygen)
      .field("weap", &P::weap)
      .field("attack_icon", &P::attack_icon)
      .field("flight_icon", &P::flight_icon)
      .field("depth_icon", &P::depth_icon)
      .method("updateHealth", &P::updateHealth, rt::opt(nullptr))
      .method("updatePower", &P::updatePower, rt::opt(nullptr))
      .method("updateO2", &P::updateO2, rt::opt(nullptr))
      .method("updateFlightHeight", &P::updateFlightHeight, rt::opt(nullptr))
      .method("updateMaxDepth", &P::updateMaxDepth, rt::opt(nullptr))
      .method("updateEquipment", &P::updateEquipment, rt::opt(nullptr));
}
