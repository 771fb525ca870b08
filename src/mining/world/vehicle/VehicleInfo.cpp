/*
 * Turns the XML definition of a vehicle into typed fields and builds vehicles from it. The
 * constructor does nearly all the parsing, and its order matters: the vehicle kind is resolved
 * before the collection bounds that depend on it, and fuel elements are read before recipes, which
 * may overwrite their amounts. Optional tables stay null until a first valid entry arrives, so the
 * lookups and iterators further down handle null themselves. Bad speeds, capacities and kinds are
 * reported and replaced by a usable value instead of stopping the load. The resolved kind later
 * decides which class create instantiates.
 */
#include "mining/world/vehicle/VehicleInfo.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/seam/StationRecipes.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/NullIterator.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"

namespace mining::world::vehicle {

namespace {

// Prepended to a kind to find its class by name, and stripped again in setTypeName, so both
// directions must use the same prefix.
constexpr const char* kKindPackage = "com.tamsinvoll.mining.world.vehicle.";
// The vehicle kinds a definition may name in "type".
constexpr std::array<const char*, 7> kKinds{"Vehicle", "Mining", "Boat", "Flying", "Submarine", "Jumping", "Spaceship"};

void report(const std::string& text) { RT_TRACE(rt::Dynamic(rt::String(text))); }

// The fallback covers a missing attribute only; one that is present goes to parseInt whatever its
// text.
int32_t intOf(const rt::Ref<orvexfl::IXml>& xml, const char* name, int32_t absent) {
  const rt::String v = xml->get(rt::String(name));
  return v.isNull() ? absent : orvexfl::XmlAttr::parseInt(v);
}

// A speed from the data: a positive finite number, else 0 (reported), so
// that the vehicle stands still rather than feeding nonsense to the moves.
double speedOf(const rt::String& id, const char* name, const rt::String& text) {
  const double v = rt::Std::parseFloat(text);
  // Text that does not parse gives NaN, which isfinite rejects along with infinities; "0" and "-3"
  // fail the second test.
  if (std::isfinite(v) && v > 0) return v;
  report("Bad vehicle speed " + std::string(name) + "=\"" + text.std() + "\" in " + id.std());
  return 0;
}

// The first child element called `name`, or null.
rt::Ref<orvexfl::IXml> firstNamed(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  // Looks at the first match alone: if that is not an IXml, the result is null and later matches
  // are not tried.
  if (it.isNull() || !orvex::common::iteratorHasNext(it)) return nullptr;
  const rt::Dynamic e = orvex::common::iteratorNext(it);
  if (rt::Ref<orvexfl::IXml> v = e.as<orvexfl::IXml>()) return v;
  return nullptr;
}

// A region from "x", "y", "width", "height": absent edges unbounded.
rt::Ref<platform::geom::Rectangle> regionOf(const rt::Ref<orvexfl::IXml>& e) {
  auto num = [&](const char* name, double absent) {
    const rt::String v = e->get(rt::String(name));
    return v.isNull() ? absent : rt::Std::parseFloat(v);
  };
  const double inf = INFINITY;
  return rt::make<platform::geom::Rectangle>(num("x", -inf), num("y", -inf), num("width", inf), num("height", inf));
}

// Each child element called `name` in order, as a view.
template <class F>
void eachChild(const rt::Ref<orvexfl::IXml>& xml, const char* name, F&& f) {
  rt::Dynamic it = xml->elementPathsNamed(rt::String(name));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    // The iterator is advanced before the type test, so an element that is not an IXml is skipped
    // without stalling the loop.
    const rt::Dynamic e = orvex::common::iteratorNext(it);
    if (rt::Ref<orvexfl::IXml> v = e.as<orvexfl::IXml>()) f(v);
  }
}

}  // namespace

// Resolves a kind regardless of letter case by lowering the whole name and raising its first
// letter: "spaceSHIP" becomes "Spaceship". Only names in kKinds reach the class lookup, so data
// cannot name an arbitrary class. The empty check must come first because wanted[0] is written to.
const rt::ClassInfo* VehicleInfo::kindClass(const rt::String& name) {
  if (name.isNull() || name.length() == 0) return nullptr;
  std::string wanted = name.std();
  // The cast to unsigned char is required: tolower is undefined for negative char values, which
  // non-ASCII bytes can produce.
  for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  wanted[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(wanted[0])));
  for (const char* kind : kKinds) {
    if (wanted != kind) continue;
    return rt::ClassInfo::byName(rt::String(std::string(kKindPackage) + kind));
  }
  return nullptr;
}

VehicleInfo::VehicleInfo(const rt::Ref<orvexfl::IXml>& view) : RideableInfo(view) {
  if (const rt::String h = xml->get(rt::String("flight_height")); !h.isNull()) {
    const rt::Dynamic n = rt::Std::parseInt(h);
    flight_height = n.isNull() ? rt::Dynamic() : n;
  }
  if (const rt::String s = xml->get(rt::String("speed")); !s.isNull()) speedX = speedOf(id, "speed", s);
  block_icon = xml->get(rt::String("block_icon"));
  // Without its own attribute the vertical speed copies the horizontal one, so speedX has to be
  // settled first. With speed="4" alone both are 4; with a rejected speed both are 0.
  if (const rt::String s = xml->get(rt::String("speedY")); !s.isNull())
    speedY = speedOf(id, "speedY", s);
  else
    speedY = speedX;
  fuel = intOf(xml, "fuel", 0);
  // The report is made before clamping so that it shows the number from the data. A capacity of -5
  // becomes 0, and one above the limit becomes kMaxFuel.
  if (fuel < 0 || fuel > Vehicle::kMaxFuel) {
    report("Bad vehicle fuel capacity " + std::to_string(fuel) + " in " + id.std());
    fuel = fuel < 0 ? 0 : Vehicle::kMaxFuel;
  }
  // A drone carries a maximum weight of 0, even if its definition has a max_weight.
  const bool drone = xml->get(rt::String("drone")) == rt::String("true");
  max_weight = rt::make<orvex::common::mutables::Static>(rt::Dynamic(drone ? 0 : intOf(xml, "max_weight", 0)));
  bgm = xml->get(rt::String("bgm"));
  if (rt::Ref<orvexfl::IXml> s = firstNamed(xml, "shield")) shield = rt::make<Shield>(s);
  if (const rt::String kind = xml->get(rt::String("type")); !kind.isNull()) {
    // A null type is a valid outcome: create then builds a plain Vehicle.
    type = kindClass(kind);
    // "car" is a plain vehicle that does not move vertically.
    if (!type && kind != rt::String("car"))
      report("Vehicle type \"" + kind.std() + "\" of " + id.std() + " is no vehicle kind; built as a plain vehicle");
  }
  eachChild(xml, "repair", [&](const rt::Ref<orvexfl::IXml>& e) {
    const rt::String itemId = e->get(rt::String("id"));
    rt::Ref<item::ItemInfo> def = item::ItemInfo::get(itemId);
    // Entries naming an unknown item are dropped before the tables are made, so a definition with
    // no usable entry leaves both null.
    if (!def) return;
    if (!repairItems) {
      repairItems = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
      repairMap = rt::make<rt::StringMap<int32_t>>();
    }
    const int32_t value = intOf(e, "value", 0);
    // The list and the map differ on duplicates: two entries for one item both appear in the list,
    // while the map keeps the later value.
    repairItems->push(rt::make<item::ItemCt>(def, value));
    repairMap->set(itemId, value);
  });
  // These are child elements called "fuel", distinct from the attribute of that name read above as
  // the capacity. Inside such an element, the "fuel" attribute is the amount that item gives.
  eachChild(xml, "fuel", [&](const rt::Ref<orvexfl::IXml>& e) {
    const rt::String itemId = e->get(rt::String("id"));
    rt::Ref<item::ItemInfo> def = item::ItemInfo::get(itemId);
    if (!def) return;
    if (!fuelItems) {
      fuelItems = rt::make<rt::Array<rt::Ref<item::Recipe>>>();
      if (!fuelMap) fuelMap = rt::make<rt::StringMap<int32_t>>();
    }
    const int32_t amount = intOf(e, "fuel", 0);
    fuelItems->push(item::Recipe::createFuel(def, amount));
    fuelMap->set(itemId, amount);
  });
  if (attacks) {
    for (int32_t i = 0; i < attacks->length(); ++i) {
      rt::Ref<enemy::Attack> a = attacks->get(i);
      if (a && a->xml && a->xml->get(rt::String("useDefend")) == rt::String("true")) hasDefendAttack = true;
    }
  }
  // An explicit element wins. Otherwise a spaceship, or a definition that asks for full bounds,
  // gets a rectangle the size of its tile. Testing type for null first keeps an unset type from
  // matching a failed class lookup.
  if (rt::Ref<orvexfl::IXml> c = firstNamed(xml, "collectBounds")) {
    collectBounds = regionOf(c);
  } else if ((type && type == kindClass(rt::String("spaceship"))) ||
             xml->get(rt::String("collectFullBounds")) == rt::String("true")) {
    if (!tile.isNull()) {
      if (rt::Ref<tiles::Tile> t = tiles::Tile::get(tile)) {
        collectBounds = rt::make<platform::geom::Rectangle>(0, 0, t->getWidth(), t->getHeight());
      } else {
        report("Warning: can not auto set collection bounds of " + id.std() + ", tile is not set");
      }
    }
  }
  if (rt::Ref<orvexfl::IXml> o = firstNamed(xml, "operateHitbox")) operateHitbox = regionOf(o);
  if (hasChild("recipe")) {
    // Recipes add to fuelMap but not to fuelItems, so getFuelAmount knows their items while
    // fuelItemIterator does not list them. A recipe also replaces an earlier amount for the same
    // item: a fuel element giving 10 and a recipe giving 25 end as 25.
    rt::Dynamic recipes = rt::Dynamic(mining::seam::StationRecipes::recipes(nullptr, xml));
    while (!recipes.isNull() && orvex::common::iteratorHasNext(recipes)) {
      rt::Ref<item::Recipe> r = orvex::common::iteratorNext(recipes).as<item::Recipe>();
      // The item is taken from the first requirement alone; a recipe that does not start with a
      // known item, or yields less than 1 fuel, is passed over.
      if (!r || !r->requires_ || r->requires_->length() == 0) continue;
      rt::Ref<npc::Requirement> first = r->requires_->get(0);
      if (!first || first->type != rt::String("item")) continue;
      if (!item::ItemInfo::get(first->id) || r->fuel < 1) continue;
      if (!fuelMap) fuelMap = rt::make<rt::StringMap<int32_t>>();
      fuelMap->set(first->id, r->fuel);
    }
  }
  eachChild(
      xml, "ability",
      [&](const rt::Ref<orvexfl::IXml>& e) {
        auto a = rt::make<Ability>(e, rt::Dynamic());
        // A negative hotkey leaves the ability out. Two abilities on one hotkey do not coexist, as
        // the later one replaces the earlier.
        if (a->hotkey < 0) return;
        if (!abilities) abilities = rt::make<rt::IntMap<rt::Ref<Ability>>>();
        abilities->set(a->hotkey, a);
      });
  max_depth = intOf(xml, "max_depth", 80);
}

bool VehicleInfo::hasChild(const char* name) {
  rt::Dynamic it = xml->elementsNamed(rt::String(name));
  return !it.isNull() && orvex::common::iteratorHasNext(it);
}

// Null coordinates count as 0. The plain vehicle is constructed directly, while other kinds go
// through their class info, so their constructors must accept the same three arguments: this info,
// x and y.
rt::Ref<world::Object> VehicleInfo::create(rt::Dynamic x, rt::Dynamic y) {
  const int32_t px = x.isNull() ? 0 : x.toInt();
  const int32_t py = y.isNull() ? 0 : y.toInt();
  const rt::Ref<ObjectInfo> self(this);
  if (type && type != &Vehicle::__staticClass()) {
    const rt::Dynamic args[] = {rt::Dynamic(self), rt::Dynamic(px), rt::Dynamic(py)};
    return rt::as<world::Object>(type->create(rt::Args(args)));
  }
  return rt::make<Vehicle>(self, px, py);
}

rt::Dynamic VehicleInfo::fuelItemIterator() {
  // An empty iterator stands in for a missing list, so callers can loop without a null check.
  return fuelItems ? rt::Dynamic(fuelItems->iterator()) : rt::Dynamic(rt::make<orvex::common::NullIterator>());
}

rt::Dynamic VehicleInfo::repairItemIterator() {
  return repairItems ? rt::Dynamic(repairItems->iterator()) : rt::Dynamic(rt::make<orvex::common::NullIterator>());
}

rt::String VehicleInfo::typeName() { return type ? type->name() : rt::String(); }

// Accepts the full name that typeName returns, so a value read from the property can be written
// back. The old type is cleared first: null leaves it cleared silently, while a name outside the
// package or not among the kinds leaves it cleared with a report.
void VehicleInfo::setTypeName(const rt::String& fullName) {
  type = nullptr;
  if (fullName.isNull()) return;
  const std::string_view v = fullName.view();
  const std::string_view pkg(kKindPackage);
  if (v.starts_with(pkg)) type = kindClass(rt::String(v.substr(pkg.size())));
  if (!type) report("Unknown vehicle type \"" + fullName.std() + "\" in " + id.std());
}

rt::String VehicleInfo::getType() { return rt::String("vehicle"); }

rt::Ref<Ability> VehicleInfo::getAbility(int32_t hotkey) {
  if (!abilities) return nullptr;
  // find yields a pointer into the map, null when the hotkey has no ability, hence the test before
  // dereferencing.
  const rt::Ref<Ability>* a = abilities->find(hotkey);
  return a ? *a : nullptr;
}

// An unknown item gives 0, the same answer as an item listed with an amount of 0.
int32_t VehicleInfo::getFuelAmount(const rt::String& itemId) {
  const int32_t* v = fuelMap ? fuelMap->find(itemId) : nullptr;
  return v ? *v : 0;
}

int32_t VehicleInfo::getRepairAmount(const rt::String& itemId) {
  const int32_t* v = repairMap ? repairMap->find(itemId) : nullptr;
  return v ? *v : 0;
}

// Any horizontal part selects speedX, so a diagonal move uses it too; dx of 0 selects speedY
// whatever the second argument is.
double VehicleInfo::getSpeed(int32_t dx, int32_t) { return dx != 0 ? speedX : speedY; }

// A NaN in either speed comes back as NaN: speedX is tested explicitly, and a NaN speedY makes the
// comparison false and is returned.
double VehicleInfo::minSpeed() { return (speedX < speedY || std::isnan(speedX)) ? speedX : speedY; }

// Shrinks rect in place to the operate hitbox, whose x is an offset from the left edge when facing
// is positive and from the right edge otherwise. With rect x 100 and width 50, and a hitbox of x 5
// and width 20, facing 1 gives x 105 and facing -1 gives 100 + 50 - 5 - 20 = 125. The x step needs
// the old width, so width must be overwritten after it.
void VehicleInfo::modifyOperateHitbox(const rt::Ref<platform::geom::Rectangle>& rect, int32_t facing) {
  if (!operateHitbox || !rect) return;
  const rt::Ref<platform::geom::Rectangle>& h = operateHitbox;
  if (facing <= 0)
    rect->x += rect->width - h->x - h->width;
  else
    rect->x += h->x;
  rect->y += h->y;
  rect->width = h->width;
  rect->height = h->height;
}

RT_REGISTER(VehicleInfo, "com.tamsinvoll.mining.world.vehicle.VehicleInfo", RideableInfo)
void VehicleInfo::__reflect(rt::ClassBuilder<VehicleInfo>& b) {
  // The strings are the names seen through reflection and may differ from the C++ ones, as
  // getFuelItems does from fuelItemIterator. The type is exposed as a property because the field
  // holds a class pointer while the outside sees its name.
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .property("type", &VehicleInfo::typeName, &VehicleInfo::setTypeName)
      .field("flight_height", &VehicleInfo::flight_height)
      .field("max_weight", &VehicleInfo::max_weight)
      .field("speedX", &VehicleInfo::speedX)
      .field("speedY", &VehicleInfo::speedY)
      .field("fuel", &VehicleInfo::fuel)
      .field("repairItems", &VehicleInfo::repairItems)
      .field("repairMap", &VehicleInfo::repairMap)
      .field("shield", &VehicleInfo::shield)
      .field("fuelItems", &VehicleInfo::fuelItems)
      .field("fuelMap", &VehicleInfo::fuelMap)
      .field("block_icon", &VehicleInfo::block_icon)
      .field("operateHitbox", &VehicleInfo::operateHitbox)
      .field("abilities", &VehicleInfo::abilities)
      .field("max_depth", &VehicleInfo::max_depth)
      .field("hasDefendAttack", &VehicleInfo::hasDefendAttack)
      .field("collectBounds", &VehicleInfo::collectBounds)
      .field("bgm", &VehicleInfo::bgm)
      .method("getAbility", &VehicleInfo::getAbility)
      .method("getFuelAmount", &VehicleInfo::getFuelAmount)
      .method("getRepairAmount", &VehicleInfo::getRepairAmount)
      .method("getFuelItems", &VehicleInfo::fuelItemIterator)
      .method("getRepairItems", &VehicleInfo::repairItemIterator)
      .method("getSpeed", &VehicleInfo::getSpeed)
      .method("minSpeed", &VehicleInfo::minSpeed)
      .method("getType", &VehicleInfo::getType)
      .method("modifyOperateHitbox", &VehicleInfo::modifyOperateHitbox);
}

}  // namespace mining::world::vehicle
