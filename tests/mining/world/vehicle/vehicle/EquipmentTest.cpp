// A vehicle's equipment and abilities: the limits worn items raise (as a
// source and a value), the gate of every use (slot, ammunition, fuel), the
// hotkey abilities and their runs, the manager of a parked vehicle's
// equipment, and the action text a nearby player is offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/support/EquipFixture.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/VEquip.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::world::vehicle::Ability;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;
using mining::world::vehicle::VEquip;

// Builds vehicles and abilities from short XML and turns observable values into strings, so that
// the case tables below can compare them directly.
class VehicleGearTest : public equiptest::EquipFixture {
 protected:
  // The order counts: when two worn items offer the same figure, the earlier slot keeps naming the
  // source.
  static constexpr const char* kVehicleSlots = "<slot id='engine'/><slot id='weapon'/><slot id='tool'/>";

  // Passing inner replaces the default slots, so a test that needs both slots and other elements
  // has to put kVehicleSlots in front itself.
  static rt::Ref<Vehicle> vehicle(const std::string& attrs = "", const std::string& inner = kVehicleSlots) {
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='sub' health='10' fuel='100' max_depth='80' " + attrs + ">" +
                                          inner + "</vehicle>")),
        rt::String("data/core/")));
    return rt::cast<Vehicle>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  }
  static void put(const rt::Ref<Vehicle>& v, const char* slot, const rt::Ref<mining::item::Item>& it) {
    // Goes through the slot's observable, which is what makes the vehicle work out its limits
    // again and announce the change. A null item empties the slot.
    v->equipment->get(rt::String(slot))->set(it ? rt::Dynamic(it) : rt::Dynamic());
  }
  // A limit as "source=value" ("null" for none, "-" for a source of none).
  static std::string limit(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    // A missing observable and one holding no pair both read as "null". A worn engine gives
    // "engine=200", the definition's own depth "-=80".
    const rt::Dynamic held = m ? m->get() : rt::Dynamic();
    auto p = held.as<orvex::common::Pair>();
    if (!p) return "null";
    return (p->first.isNull() ? std::string("-") : p->first.toString().std()) + "=" + p->second.toString().std();
  }
  // The second constructor argument stays null. Such an ability belongs to no vehicle until it is
  // set on one or run with one.
  static rt::Ref<Ability> ability(const std::string& xml) {
    return rt::make<Ability>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/")),
                             rt::Dynamic());
  }
  // The text an observable text shows now.
  static std::string shown(const rt::Dynamic& text) {
    auto m = text.as<orvex::common::mutables::Mutable>();
    return m ? m->get().toString().std() : "<none>";
  }
  static void texts(const std::string& sections) {
    orvex::common::Lang::loadLanguage(*rt::Xml::parseElement(rt::String("<lang id='en'>" + sections + "</lang>")),
                                      rt::String("data/"));
    // Selected after loading, so that the texts just read are the ones shown.
    orvex::common::Lang::setLang(rt::String("en"));
  }
};

// Depth and flight height take the larger figure, efficiency the smaller. An engine of 200 beats
// the definition's 80 while one of 50 does not; a lens of 0.5 beats both the starting 1 and a
// booster's 0.8. A flight height that nobody gives stays null, and a definition's 200 outdoes the
// booster's 150.
TEST_F(VehicleGearTest, WornItemsRaiseTheLimitsAndNameTheirSource) {
  def(R"(<item id="engine" slot="engine" max_depth="200"/>)");
  def(R"(<item id="weak" slot="engine" max_depth="50"/>)");
  def(R"(<item id="booster" slot="tool" efficiency="0.8" flight_height="150"/>)");
  def(R"(<item id="lens" slot="weapon" efficiency="0.5"/>)");
  def(R"(<item id="twin" slot="weapon" efficiency="0.8"/>)");
  // Neither attribute is a number, so this item must leave both limits with the definition.
  def(R"(<item id="junk" slot="weapon" efficiency="much" max_depth="deep"/>)");
  struct Case {
    const char* vehicle;
    std::vector<std::pair<const char*, const char*>> worn;
    const char* depth;
    const char* efficiency;
    const char* flight;
  } cases[] = {
      {"", {}, "-=80", "-=1", "null"},
      {"", {{"engine", "engine"}}, "engine=200", "-=1", "null"},
      {"", {{"engine", "weak"}}, "-=80", "-=1", "null"},
      {"", {{"tool", "booster"}, {"weapon", "lens"}}, "-=80", "lens=0.5", "booster=150"},
      // Equal figures never replace: the first slot (weapon before tool) keeps naming it.
      {"", {{"tool", "booster"}, {"weapon", "twin"}}, "-=80", "twin=0.8", "booster=150"},
      // Not a number: depth 0 (no raise), efficiency never replaces.
      {"", {{"weapon", "junk"}}, "-=80", "-=1", "null"},
      {"flight_height='200' efficiency='0.6'", {{"tool", "booster"}}, "-=80", "-=0.6", "-=200"},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle(c.vehicle);
    // The slots are filled in the row's order, tool before weapon in the tie, yet the weapon is
    // expected to win: the slots' order decides, not the order of wearing.
    for (auto [slot, id] : c.worn) put(v, slot, item(mining::item::ItemInfo::_get(rt::String(id))));
    EXPECT_EQ(limit(v->max_depth), c.depth) << c.vehicle << " " << c.worn.size();
    EXPECT_EQ(limit(v->efficiency), c.efficiency) << c.vehicle << " " << c.worn.size();
    EXPECT_EQ(limit(v->flight_height), c.flight) << c.vehicle << " " << c.worn.size();
  }
  // Taking the part out gives the definition's value back, and every change
  // of a slot is announced with the slot's id.
  rt::Ref<Vehicle> v = vehicle();
  std::vector<std::string> changed;
  v->addEventListener(Vehicle::CHANGE_EQUIP, rt::fn([&](rt::Ref<rt::Event> e) {
    // Read by name through reflection, so the test does not depend on the event's class.
    changed.push_back(rt::Reflect::field(rt::Dynamic(e), rt::Atom("object")).toString().std());
  }));
  put(v, "engine", item(mining::item::ItemInfo::_get(rt::String("engine"))));
  EXPECT_EQ(limit(v->max_depth), "engine=200");
  // Emptying the slot recalculates from the definition, so no trace of the 200 may remain.
  put(v, "engine", nullptr);
  EXPECT_EQ(limit(v->max_depth), "-=80");
  EXPECT_EQ(changed, (std::vector<std::string>{"engine", "engine"}));
}

// Each gate can stop the use, and what an earlier gate has taken is not given back: the cannon
// with 2 fuel loses its arrow and is then refused for needing 3.
TEST_F(VehicleGearTest, AUsePassesSlotAmmunitionAndFuelInThisOrder) {
  // The vehicle has no head slot, so this one fails at the first gate.
  def(R"(<item id="hat" slot="head"/>)");
  def(R"(<item id="bow" slot="weapon" projectile="arrow"/>)");
  def(R"(<item id="arrow" type="material"/>)");
  def(R"(<item id="flare" type="material"/>)");
  def(R"(<item id="cannon" slot="weapon" projectile="arrow" power="3"/>)");
  def(R"(<item id="drill" slot="tool" power="3"/>)");
  // No item "pebble" is defined; the last row depends on that.
  def(R"(<item id="sling" slot="weapon" projectile="pebble"/>)");
  struct Case {
    const char* item;
    const char* name;
    int32_t fuel;
    std::vector<std::pair<const char*, int32_t>> cargo;
    bool used;
    const char* warning;  // a piece of the warning shown, "" for none
    int32_t fuelAfter;
    std::vector<std::pair<const char*, int32_t>> cargoAfter;
    std::vector<int32_t> reported;
  } cases[] = {
      {"hat", nullptr, 10, {}, false, "cannot be equipped here", 10, {}, {}},
      {"bow", nullptr, 0, {{"arrow", 2}}, true, "", 0, {{"arrow", 1}}, {}},
      // The item's own "p" chooses the projectile over the definition's.
      {"bow", "pflare&Bow", 0, {{"arrow", 2}, {"flare", 1}}, true, "", 0, {{"arrow", 2}, {"flare", 0}}, {}},
      {"bow", "pnothing&Bow", 0, {{"arrow", 1}}, true, "", 0, {{"arrow", 0}}, {}},
      {"bow", nullptr, 0, {}, false, "has no", 0, {}, {}},
      // The arrow is spent before the fuel refuses the shot.
      {"cannon", nullptr, 2, {{"arrow", 1}}, false, "Not enough power", 2, {{"arrow", 0}}, {}},
      {"drill", nullptr, 3, {}, true, "", 0, {}, {-3}},
      {"drill", nullptr, 2, {}, false, "Not enough power", 2, {}, {}},
      // A projectile id naming no item: reported, and the use goes on.
      {"sling", nullptr, 0, {}, true, "", 0, {}, {}},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle();
    // Assigned straight to the field instead of through setPlayer, so the full inventory is
    // refreshed by hand before the item is used.
    v->player = player;
    v->updateFullInventory();
    v->fuel = c.fuel;
    for (auto [id, n] : c.cargo) v->inventory->addItems(mining::item::ItemInfo::_get(rt::String(id)), n);
    std::vector<int32_t> reported;
    // Added after the starting fuel is set, so just the use can report. The value is the change
    // and not the new level: the drill reports -3 as the fuel goes from 3 to 0, and a refused use
    // reports nothing.
    v->addEventListener(Vehicle::UPDATE_FUEL, rt::fn([&](rt::Ref<rt::Event> e) {
      reported.push_back(rt::cast<orvexfl::events::IntEvent>(e)->value);
    }));
    warnings.clear();
    // Emptied for each row, so the check after the loop sees the log of the last row alone. The
    // sling row therefore has to stay last.
    logged.clear();
    // A null name leaves the item without data of its own, so the definition's projectile applies.
    auto it = item(mining::item::ItemInfo::_get(rt::String(c.item)), c.name);
    EXPECT_EQ(v->useEquipment(it, nullptr), c.used) << c.item;
    if (*c.warning) {
      // Asserted rather than expected, because the next check reads the first element.
      ASSERT_EQ(warnings.size(), 1u) << c.item;
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
      // Items are named in red with their icon; the fuel's warning names none.
      if (std::string(c.warning) != "Not enough power") {
        EXPECT_NE(warnings[0].find("[color=ff2222]"), std::string::npos) << warnings[0];
      }
    } else {
      EXPECT_TRUE(warnings.empty()) << c.item << ": " << (warnings.empty() ? "" : warnings[0]);
    }
    EXPECT_EQ(v->fuel, c.fuelAfter) << c.item;
    EXPECT_EQ(reported, c.reported) << c.item;
    // An item spent completely has to be listed with 0; cargo not listed for a row is not checked.
    for (auto [id, n] : c.cargoAfter)
      EXPECT_EQ(v->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id))), n) << c.item << " " << id;
  }
  EXPECT_TRUE(loggedLine("No Item found: pebble"));
}

// Hotkeys count from 1 in the XML and from 0 in getAbility, so hotkey='1' is found at 0. A missing
// or unreadable hotkey leaves an ability unreachable, even by asking for -1.
TEST_F(VehicleGearTest, EquipmentAbilitiesOverrideTheDefinitionsOnTheirHotkey) {
  // The three abilities are added to the slots because inner replaces the default. The costs
  // differ so that the check below can tell which one was found.
  rt::Ref<Vehicle> v = vehicle("", std::string(kVehicleSlots) +
                                       "<ability hotkey='1' cost='2'/><ability cost='1'/><ability hotkey='x'/>");
  rt::Ref<Ability> own = v->getAbility(0);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->cost, 2);
  EXPECT_FALSE(v->getAbility(-1));  // no hotkey is never found
  EXPECT_FALSE(v->getAbility(1));
  rt::Ref<Ability> worn = ability("<ability hotkey='1'/>");
  rt::Ref<Ability> other = ability("<ability hotkey='1'/>");
  v->setAbility(rt::Dynamic(worn));
  EXPECT_EQ(v->getAbility(0).get(), worn.get());
  // The later ability takes over the hotkey. Removal compares the ability itself, not its hotkey,
  // so taking off the earlier one must not disturb its successor.
  v->setAbility(rt::Dynamic(other));
  v->removeAbility(rt::Dynamic(worn));  // no longer on the hotkey: nothing leaves
  EXPECT_EQ(v->getAbility(0).get(), other.get());
  v->removeAbility(rt::Dynamic(other));
  // With the worn ability gone, the definition's own one shows through again; it was covered, not
  // overwritten.
  EXPECT_EQ(v->getAbility(0).get(), own.get());
}

// An ability costs fuel only if it runs. A cost of 5 is refused with a warning at 4 fuel and
// leaves 0 at 5. An unavailable one is refused silently with its fuel still at 9: the condition
// must give true or 1, and the string 'true', null or a failing expression all count as no.
TEST_F(VehicleGearTest, AnAbilityRunsWhenAvailableAndPaysItsCost) {
  struct Case {
    int32_t cost;
    int32_t fuel;
    const char* available;  // null: no attribute
    bool ran;
    int32_t fuelAfter;
    bool warned;
  } cases[] = {
      {5, 4, nullptr, false, 4, true},
      {5, 5, nullptr, true, 0, false},
      {0, 0, nullptr, true, 0, false},
      {2, 9, "true", true, 7, false},
      {2, 9, "1", true, 7, false},
      {2, 9, "'true'", false, 9, false},
      {2, 9, "false", false, 9, false},
      {2, 9, "null", false, 9, false},
      {2, 9, "nothing.at.all()", false, 9, false},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle();
    v->player = player;
    v->fuel = c.fuel;
    std::string xml = "<ability hotkey='1' cost='" + std::to_string(c.cost) + "'";
    // Double quotes around the attribute, because one of the conditions contains single quotes
    // itself.
    if (c.available) xml += std::string(" available=\"") + c.available + "\"";
    // The script's one action leaves a mark on the vehicle, which is how the test sees that it
    // ran.
    xml += "><set id='ran' value='true'/></ability>";
    warnings.clear();
    ability(xml)->run(player, v, rt::Dynamic());
    // A vehicle whose script never ran may have no variables at all, hence the null test first.
    EXPECT_EQ(v->vars && v->vars->get(rt::String("ran")) == rt::Dynamic(true), c.ran) << xml;
    EXPECT_EQ(v->fuel, c.fuelAfter) << xml;
    EXPECT_EQ(!warnings.empty(), c.warned) << xml;
  }
  // Without a vehicle nothing is paid and the script still runs.
  rt::Ref<Ability> a = ability("<ability hotkey='1' cost='50'><set id='ran' value='true' global='true'/></ability>");
  // With no vehicle to hold the variable, the script sets a global one. The cost of 50 has nothing
  // to be taken from and must not stop it.
  a->run(player, nullptr, rt::Dynamic());
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobal(rt::String("ran")), rt::Dynamic(true));
}

// The manager joins two stores for the player: 2 gems in the cargo and 3 of his own count as 5.
// The player is the owner, but the id and the abilities are the vehicle's.
TEST_F(VehicleGearTest, AManagerEquipsFromCargoAndOwnInventoryForTheVehicle) {
  def(R"(<item id="gem" type="material"/>)");
  rt::Ref<Vehicle> v = vehicle();
  v->inventory->addItems(mining::item::ItemInfo::_get(rt::String("gem")), 2);
  player->inventory->addItems(mining::item::ItemInfo::_get(rt::String("gem")), 3);
  auto manager = rt::make<VEquip>(v, player);
  auto joined = manager->getInventory().as<mining::item::BaseInventory>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->getItemCount(mining::item::ItemInfo::_get(rt::String("gem"))), 5);
  EXPECT_EQ(manager->getOwner().as<rt::Object>().get(), player.get());
  EXPECT_EQ(manager->getId(), rt::String("sub"));
  // Abilities go to the vehicle.
  rt::Ref<Ability> worn = ability("<ability hotkey='3'/>");
  manager->setAbility(rt::Dynamic(worn));
  // Hotkey 3 is index 2. Found on the vehicle, so the manager passes abilities on instead of
  // keeping them.
  EXPECT_EQ(v->getAbility(2).get(), worn.get());
  manager->removeAbility(rt::Dynamic(worn));
  EXPECT_FALSE(v->getAbility(2));
  // A drone's manager draws on the player's own inventory alone.
  auto droneManager = rt::make<VEquip>(vehicle("drone='true'"), player);
  // Compares identity: the drone's manager hands out the player's inventory itself, not a joined
  // view that happens to hold the same.
  EXPECT_EQ(droneManager->getInventory().as<rt::Object>().get(), player->inventory.get());
  // After a frame the joined view no longer forwards, but still takes items.
  int forwarded = 0;
  // Attached before the view is cut off, so a count of 0 means that forwarding has stopped, not
  // that nobody was listening.
  joined->addEventListener(mining::item::Inventory::ITEM_ADDED, rt::fn([&](rt::Ref<rt::Event>) { ++forwarded; }));
  manager->destroyInv();
  v->inventory->addItems(mining::item::ItemInfo::_get(rt::String("gem")), 1);
  EXPECT_EQ(forwarded, 0);
  // A negative amount takes items out. The view still reads both stores: 2 + 1 in the cargo and 3
  // with the player make 6, and 6 - 4 leaves 2.
  EXPECT_TRUE(joined->addItems(mining::item::ItemInfo::_get(rt::String("gem")), -4));
  EXPECT_EQ(joined->getItemCount(mining::item::ItemInfo::_get(rt::String("gem"))), 2);
}

// Elements are tried in order, and the first whose condition holds settles the text, even if that
// text does not exist. The "tooltip" attribute comes in when no element is taken, and the default
// hint last. A player riding something gets no text unless tooltipVehicle is set.
TEST_F(VehicleGearTest, TheActionTextComesFromTheFirstTooltipThatApplies) {
  // The text with the id "null" makes a failed script visible: an element body that cannot be
  // evaluated ends up showing "Nothing".
  texts("<section id='structure.tooltip'><text id='board'>Board</text><text id='fix'>Fix</text>"
        "<text id='null'>Nothing</text></section>"
        "<section id='vehicle'><text id='own'>Own</text></section>");
  struct Case {
    const char* attrs;
    const char* tooltips;
    bool riding;
    const char* expected;  // null: no text
    bool scriptError;
  } cases[] = {
      {"", "<tooltip id='board'/>", true, nullptr, false},
      {"tooltipVehicle='true'", "<tooltip id='board'/>", true, "Board", false},
      {"", "<tooltip if='false' id='board'/><tooltip id='fix'/>", false, "Fix", false},
      {"", "<tooltip if='1' id='board'/><tooltip id='fix'/>", false, "Board", false},
      {"", "<tooltip if=\"'true'\" id='board'/><tooltip id='fix'/>", false, "Fix", false},
      {"", "<tooltip if='nothing.at.all()' id='board'/><tooltip id='fix'/>", false, "Fix", false},
      {"", "<tooltip section='vehicle' id='own'/>", false, "Own", false},
      // A taken element decides, even without a text: no fallback then.
      {"tooltip='vehicle.own'", "<tooltip id='missing'/>", false, nullptr, false},
      {"", "<tooltip>'fi' + 'x'</tooltip>", false, "Fix", false},
      {"", "<tooltip>nothing.at.all()</tooltip>", false, "Nothing", true},
      {"tooltip='vehicle.own'", "<tooltip if='false' id='board'/>", false, "Own", false},
  };
  for (const Case& c : cases) {
    rt::Ref<Vehicle> v = vehicle(c.attrs, c.tooltips);
    // A failing body expression must log a script error, while a failing condition just counts as
    // false and logs none, so the log has to start empty for each row.
    logged.clear();
    // The vehicle being ridden is a different one from the vehicle whose text is asked for.
    rt::Ref<Vehicle> ridden = vehicle();
    player->vehicle = c.riding ? ridden : nullptr;
    const rt::Dynamic text = v->getAction(player);
    // Cleared before the checks, so the ride does not reach the next row or the default hint
    // below.
    player->vehicle = nullptr;
    if (c.expected)
      EXPECT_EQ(shown(text), c.expected) << c.tooltips;
    else
      EXPECT_TRUE(text.isNull()) << c.tooltips << " gave " << text.toString().std();
    EXPECT_EQ(loggedLine("Script Error: "), c.scriptError) << c.tooltips;
  }
  // Nothing taken and no "tooltip" attribute: the vehicle's default hint.
  rt::Ref<Vehicle> plain = vehicle("", "<tooltip if='false' id='board'/>");
  // Compared with the vehicle's own default, so the test does not depend on the wording of the
  // hint.
  EXPECT_EQ(shown(plain->getAction(player)), shown(rt::Dynamic(plain->getDefaultTooltip())));
}

}  // namespace
