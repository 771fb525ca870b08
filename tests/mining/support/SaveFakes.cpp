/*
 * Builds the small players, vehicles and chests that the save tests work on. A player comes from
 * its registered definition and writes two strings of its own after the base object record. A
 * vehicle finds its interior through the area registry passed to it, defining the area first if
 * needed. A chest turns an attribute of its definition into a data-value inventory. The
 * registrations at the end give the runtime the names under which it knows these classes and their
 * fields.
 */
#include "mining/support/SaveFakes.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace mining::test {

// Gives null when `areas` is not an area registry or the definition names no interior area. An
// area definition that already exists is kept as it is.
rt::Ref<rt::Object> SaveVehicle::getInterior(const rt::Ref<rt::Object>& areas, const rt::Ref<mining::world::ObjectInfo>&) {
  auto registry = rt::cast<mining::world::Areas>(areas);
  if (!registry || !vinfo || !vinfo->interior || vinfo->interior->area.isNull()) return nullptr;
  const rt::String id = vinfo->interior->area;
  // The interior is generated from a bare definition of its id.
  if (!mining::world::Generate::map || !mining::world::Generate::map->exists(id))
    areatest::AreaFixture::defineArea("<area id=\"" + id.std() + "\"/>");
  rt::Ref<mining::world::Area> a = registry->get(id);
  if (!a) return nullptr;
  // Set on each successful call, so the area points back to the vehicle that asked last.
  a->set_vehicle(rt::Dynamic(rt::Ref<SaveVehicle>(this)));
  return a;
}

// The base record comes first, then id and location; read takes them in the same order, so a
// change here needs the same change there. The other fields are not written here.
void SavePlayer::write(const rt::Ref<rt::io::Output>& out) {
  Object::write(out);
  out->writeStr(id);
  out->writeStr(location);
}

void SavePlayer::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  id = in->readStr();
  location = in->readStr();
}

SavePlayerInfo::SavePlayerInfo()
    : ObjectInfo(model_test::view(std::string("<object id=\"") + ID + "\" health=\"10\"/>")) {}

rt::Ref<mining::world::Object> SavePlayerInfo::create(rt::Dynamic x, rt::Dynamic y) {
  auto p = rt::make<SavePlayer>();
  p->info = rt::Ref<ObjectInfo>(this);
  p->health = health;
  p->xPos = x.toInt();
  p->yTile = y.toInt();
  return p;
}

// A missing entry, or one of another type, makes the cast give null, and a new definition is then
// loaded.
rt::Ref<SavePlayerInfo> SavePlayerInfo::get() {
  if (auto known = rt::as<SavePlayerInfo>(ObjectInfo::_get(rt::String(ID)))) return known;
  auto info = rt::make<SavePlayerInfo>();
  ObjectInfo::loadInfo(info);
  return info;
}

namespace {
// A chest whose inventory is a data value: stacks named like items.
class DataChest : public mining::structure::Structure {
 public:
  RT_CLASS(DataChest)
  DataChest() = default;
  explicit DataChest(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  rt::Dynamic stacks;
  rt::Dynamic accessInventory() override { return stacks; }
};
}  // namespace

rt::Ref<mining::structure::Structure> ChestInfo::create(int32_t x, int32_t y) {
  auto chest = rt::create<DataChest>(rt::Ref<StructureInfo>(this), x, y);
  auto stacks = rt::make<rt::DynArray>();
  const rt::String items = xml->get(rt::String("items"));
  // Without an "items" attribute the view is empty, the loop is skipped and the chest gets an
  // empty stack list.
  std::string_view rest = items.isNull() ? std::string_view() : items.view();
  // Each round takes the text up to the next comma. "axe,,rope" gives the names "axe", "" and
  // "rope", while "axe," gives just "axe", because the loop ends once nothing is left. Spaces are
  // kept.
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    auto stack = rt::make<rt::Anon>();
    stack->set(rt::Atom("name"), rt::Dynamic(rt::String(std::string(rest.substr(0, comma)))));
    stacks->push(rt::Dynamic(stack));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  // The list is wrapped in an object under "stacks", and that object is what accessInventory
  // returns.
  auto inventory = rt::make<rt::Anon>();
  inventory->set(rt::Atom("stacks"), rt::Dynamic(stacks));
  chest->stacks = rt::Dynamic(inventory);
  return chest;
}

// Both strings go into the XML unescaped, so they must already be valid attribute text.
void defineChest(const std::string& id, const std::string& items) {
  auto info = rt::make<ChestInfo>(model_test::view("<structure id=\"" + id + "\" items=\"" + items + "\" width=\"16\" height=\"16\"/>"));
  mining::structure::StructureInfo::set(info->id, info);
}

// Built through the empty constructor, without XML, so the fields needed are set by hand. The
// point (x, y) serves as both the enter and the operate position, and is ignored when `interior`
// is null.
rt::Ref<mining::world::vehicle::VehicleInfo> vehicleInfo(const char* id, const char* interior, int32_t x, int32_t y) {
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::EmptyTag{});
  info->id = rt::String(id);
  if (interior) {
    info->interior = rt::make<mining::world::Interior>(rt::EmptyTag{});
    info->interior->area = rt::String(interior);
    info->interior->enterX = info->interior->operateX = x;
    info->interior->enterY = info->interior->operateY = y;
  }
  info->health = 10;
  return info;
}

}  // namespace mining::test

RT_REGISTER(mining::test::DataChest, "tests.mining.DataChest", mining::structure::Structure)
void mining::test::DataChest::__reflect(rt::ClassBuilder<DataChest>& b) {
  // These argument types match, in order, what ChestInfo::create passes to rt::create.
  b.construct<rt::Ref<mining::structure::StructureInfo>, int32_t, int32_t>();
}

RT_REGISTER(mining::test::SavePlayer, "tests.mining.SavePlayer", mining::world::Object)
void mining::test::SavePlayer::__reflect(rt::ClassBuilder<mining::test::SavePlayer>& b) {
  using P = mining::test::SavePlayer;
  b.ctor<>()
      .field("id", &P::id)
      .field("location", &P::location)
      .field("state", &P::state)
      .field("areas", &P::areas)
      .field("vehicle", &P::vehicle)
      .field("prevLocation", &P::prevLocation)
      .field("prevX", &P::prevX)
      .field("prevY", &P::prevY)
      .field("__location_id", &P::__location_id)
      .field("__ban_data", &P::__ban_data)
      .field("__x", &P::__x)
      .field("__y", &P::__y)
      .field("__flags", &P::__flags)
      .field("seen_items", &P::seen_items)
      .field("warnings", &P::warnings)
      .method("showWarning", &P::showWarning);
}

RT_REGISTER(mining::test::SaveVehicle, "tests.mining.SaveVehicle", mining::world::vehicle::Vehicle)
void mining::test::SaveVehicle::__reflect(rt::ClassBuilder<mining::test::SaveVehicle>& b) {
  b.field("name", &mining::test::SaveVehicle::name);
}

RT_REGISTER(mining::test::SavePlayerInfo, "tests.mining.SavePlayerInfo", mining::world::ObjectInfo)
void mining::test::SavePlayerInfo::__reflect(rt::ClassBuilder<mining::test::SavePlayerInfo>&) {}

RT_REGISTER(mining::test::ChestInfo, "tests.mining.ChestInfo", mining::structure::StructureInfo)
void mining::test::ChestInfo::__reflect(rt::ClassBuilder<mining::test::ChestInfo>&) {}
