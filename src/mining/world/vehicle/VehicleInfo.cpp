#include "mining/world/vehicle/VehicleInfo.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "runtime/Std.hpp"

#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

namespace {
int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  rt::String v = xml->get(name);
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}
double numAttr(const rt::Ref<rt::Xml>& e, const char* name, double otherwise) {
  rt::String v = e->get(rt::String(name));
  if (v.isNull()) return otherwise;
  const double d = rt::Std::parseFloat(v);
  return std::isnan(d) ? otherwise : d;
}
// The "item" and "amount" of the child elements called `name`, in document
// order; an element without an item is skipped, an amount that is not a
// number is 0.
std::vector<std::pair<rt::String, int32_t>> amountList(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  std::vector<std::pair<rt::String, int32_t>> list;
  if (!xml) return list;
  rt::Dynamic it = xml->elementsNamed(rt::String(name));
  while (orvex::common::iteratorHasNext(it)) {
    const rt::Dynamic next = orvex::common::iteratorNext(it);
    rt::String item, amount;
    if (rt::Ref<rt::Xml> e = next.as<rt::Xml>()) {
      item = e->get(rt::String("item"));
      amount = e->get(rt::String("amount"));
    } else if (rt::Ref<orvexfl::IXml> v = next.as<orvexfl::IXml>()) {
      item = v->get(rt::String("item"));
      amount = v->get(rt::String("amount"));
    }
    if (item.isNull()) continue;
    list.emplace_back(item, amount.isNull() ? 0 : rt::parseInt(amount.view()).value_or(0));
  }
  return list;
}
// The same pairs by item id (a later element for an id wins).
rt::Ref<rt::StringMap<int32_t>> amountMap(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  auto map = rt::make<rt::StringMap<int32_t>>();
  for (const auto& [item, amount] : amountList(xml, name)) map->set(item, amount);
  return map;
}
// The "attack" child elements as attack records, in document order.
rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> attacksOf(const rt::Ref<orvexfl::IXml>& xml) {
  auto list = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  rt::Dynamic it = xml->elementsNamed(rt::String("attack"));
  while (orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    auto a = rt::make<enemy::Attack>(static_cast<int32_t>(numAttr(e, "damage", 0)), e->get(rt::String("type")),
                                     e->get(rt::String("animation")), numAttr(e, "range", 0), numAttr(e, "cost", 0));
    a->cooldown = numAttr(e, "cooldown", a->cooldown);
    a->xml = e;
    list->push(a);
  }
  return list;
}
}  // namespace

VehicleInfo::VehicleInfo(rt::Ref<orvexfl::IXml> view)
    : ObjectInfo(view->get("id"), intAttr(view, "health"), view) {
  interior = view->get("interior");
  x = intAttr(view, "x");
  y = intAttr(view, "y");
  bgm = view->get("bgm");
  fuel = intAttr(view, "fuel");
  fuelMap = amountMap(view, "fuel");
  repairMap = amountMap(view, "repair");
  attacks = attacksOf(view);
  block_icon = view->get("block_icon");
  back_defense = intAttr(view, "defense");
  front_defense = view->get("front_defense").isNull() ? back_defense : intAttr(view, "front_defense");
  if (const rt::String h = view->get("flight_height"); !h.isNull())
    flight_height = rt::Dynamic(rt::parseInt(h.view()).value_or(0));
  max_weight = rt::make<orvex::common::mutables::Mutable>();
  max_weight->set(rt::Dynamic(intAttr(view, "max_weight")));
}

rt::Ref<world::Object> VehicleInfo::create(rt::Dynamic x, rt::Dynamic y) {
  auto v = rt::make<Vehicle>(rt::Ref<VehicleInfo>(this));
  v->setPosition(x.toInt(), y.toInt(), false);
  return v;
}

rt::Ref<rt::Array<rt::Ref<item::ItemCt>>> VehicleInfo::getRepairItems() {
  if (repairItems_) return repairItems_;
  repairItems_ = rt::make<rt::Array<rt::Ref<item::ItemCt>>>();
  for (const auto& [id, amount] : amountList(xml, "repair"))
    if (rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id)) repairItems_->push(rt::make<item::ItemCt>(def, amount));
  return repairItems_;
}

rt::Ref<rt::Array<rt::Ref<item::Recipe>>> VehicleInfo::getFuelItems() {
  if (fuelItems_) return fuelItems_;
  fuelItems_ = rt::make<rt::Array<rt::Ref<item::Recipe>>>();
  for (const auto& [id, amount] : amountList(xml, "fuel"))
    if (rt::Ref<item::ItemInfo> def = item::ItemInfo::get(id)) fuelItems_->push(item::Recipe::createFuel(def, amount));
  return fuelItems_;
}

RT_REGISTER(VehicleInfo, "com.tamsinvoll.mining.world.vehicle.VehicleInfo", ObjectInfo)
void VehicleInfo::__reflect(rt::ClassBuilder<VehicleInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("interior", &VehicleInfo::interior)
      .field("x", &VehicleInfo::x)
      .field("y", &VehicleInfo::y)
      .field("bgm", &VehicleInfo::bgm)
      .field("fuel", &VehicleInfo::fuel)
      .field("fuelMap", &VehicleInfo::fuelMap)
      .field("repairMap", &VehicleInfo::repairMap)
      .field("attacks", &VehicleInfo::attacks)
      .field("block_icon", &VehicleInfo::block_icon)
      .field("max_weight", &VehicleInfo::max_weight)
      .field("flight_height", &VehicleInfo::flight_height)
      .field("back_defense", &VehicleInfo::back_defense)
      .field("front_defense", &VehicleInfo::front_defense)
      .method("getRepairItems", &VehicleInfo::getRepairItems)
      .method("getFuelItems", &VehicleInfo::getFuelItems);
}

}  // namespace mining::world::vehicle
