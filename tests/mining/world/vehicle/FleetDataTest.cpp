// The core data's fleet: one vehicle of each kind with its fuel, slots,
// abilities and shield, built at the workshop; the places made for them
// (the yard, the cave reaching above row 0, the heights where nothing flies,
// the sea, Tarn's launch pad and orbit, the rig's cabin); and every text they show, in every
// language, read through the game's data loaders.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Interior.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/Flying.hpp"
#include "mining/world/vehicle/Jumping.hpp"
#include "mining/world/vehicle/Mining.hpp"
#include "mining/world/vehicle/Spaceship.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/File.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::world::ObjectInfo;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;
namespace vh = mining::world::vehicle;

// Each vehicle: its kind (a test of the object it builds), its fuel items
// with their amounts, its ability hotkeys (0-based) and its slots.
struct FleetCase {
  const char* id;
  const char* kind;
  bool (*isKind)(const rt::Ref<Vehicle>&);
  std::vector<std::pair<const char*, int32_t>> fuel;
  std::vector<int32_t> hotkeys;
  std::vector<const char*> slots;
};

template <class T>
bool is(const rt::Ref<Vehicle>& v) {
  return rt::as<T>(v) != nullptr;
}
// A flyer that is no spaceship.
bool isPlainFlyer(const rt::Ref<Vehicle>& v) { return is<vh::Flying>(v) && !is<vh::Spaceship>(v); }

const std::vector<FleetCase>& fleet() {
  static const std::vector<FleetCase> cases = {
      {"fleet_rig", "mining", &is<vh::Mining>, {{"dirt", 3}, {"peat", 8}, {"coal", 20}}, {0, 1},
       {"fleet_gear", "fleet_hull"}},
      {"fleet_skiff", "boat", &is<vh::Boat>, {{"peat", 8}, {"coal", 20}}, {0}, {"fleet_gear", "fleet_hull"}},
      {"fleet_glider", "flying", &isPlainFlyer, {{"coal", 20}, {"peat", 8}}, {0}, {"fleet_gear"}},
      {"fleet_diver", "submarine", &is<vh::Submarine>, {{"coal", 20}}, {0}, {"fleet_gear", "fleet_hull"}},
      {"fleet_hopper", "jumping", &is<vh::Jumping>, {{"dirt", 2}, {"coal", 20}}, {0}, {"fleet_gear"}},
      {"fleet_rocket", "spaceship", &is<vh::Spaceship>, {{"coal", 25}, {"crystal", 60}}, {0, 1},
       {"fleet_gear", "fleet_hull"}},
  };
  return cases;
}

class FleetDataTest : public minetest::CoreDefsTest {
 protected:
  void SetUp() override {
    CoreDefsTest::SetUp();
    // What the fleet's recipes, fuel and repairs name, and the skies its places use.
    for (const char* file : {"items.xml", "recipes.xml", "world_items.xml", "action_items.xml", "joinery.xml",
                             "vehicle_gear.xml", "skies.xml"})
      loadFile(file);
    structuretest::loadTiles("vehicle_tiles.png", "vehicle_tiles.xml", 32, 32);
    structuretest::loadTiles("vehicle_icons.png", "vehicle_tiles.xml", 16, 16);
    lines.clear();
    loadFileWithSounds("fleet.xml");
  }
  static rt::Ref<VehicleInfo> info(const char* id) {
    return rt::as<VehicleInfo>(ObjectInfo::_get(rt::String(id)));
  }
  static rt::Ref<orvexfl::IXml> place(const char* id) {
    return mining::world::Generate::_get(rt::String(id));
  }
};

TEST_F(FleetDataTest, EveryVehicleLoadsWithItsKindFuelSlotsAbilitiesAndShield) {
  for (const std::string& l : lines) ADD_FAILURE() << l;
  for (const FleetCase& c : fleet()) {
    SCOPED_TRACE(c.id);
    rt::Ref<VehicleInfo> d = info(c.id);
    ASSERT_TRUE(d);
    rt::Ref<Vehicle> v = rt::as<Vehicle>(d->create(rt::Dynamic(0), rt::Dynamic(0)));
    ASSERT_TRUE(v);
    EXPECT_TRUE(c.isKind(v)) << c.kind;
    EXPECT_EQ(v->_width, 32);
    EXPECT_EQ(v->_height, 32);

    // Fuel: a tank, the fuel recipes in order and their amounts; a new one starts empty.
    EXPECT_GT(d->fuel, 0);
    EXPECT_EQ(v->fuelName.std(), "fuel");
    EXPECT_EQ(v->getFuel(), 0);
    ASSERT_TRUE(d->fuelItems);
    ASSERT_EQ(d->fuelItems->length(), static_cast<int32_t>(c.fuel.size()));
    for (size_t i = 0; i < c.fuel.size(); ++i) {
      EXPECT_EQ(d->getFuelAmount(rt::String(c.fuel[i].first)), c.fuel[i].second) << c.fuel[i].first;
      EXPECT_EQ(d->fuelItems->get(static_cast<int32_t>(i))->fuel, c.fuel[i].second);
    }
    EXPECT_GT(d->getRepairAmount(rt::String("hull_patch")), 0);

    // Slots, abilities and the shield with its art.
    ASSERT_TRUE(v->equipment);
    std::vector<std::string> slots;
    for (int32_t i = 0; i < v->equipment->slot_ids->length(); ++i) slots.push_back(v->equipment->slot_ids->get(i).std());
    EXPECT_EQ(slots, std::vector<std::string>(c.slots.begin(), c.slots.end()));
    for (int32_t hotkey : c.hotkeys) {
      rt::Ref<vh::Ability> a = d->getAbility(hotkey);
      ASSERT_TRUE(a) << hotkey;
      EXPECT_TRUE(tiles::Tile::_get(a->icon)) << a->icon.std();
    }
    EXPECT_FALSE(d->getAbility(static_cast<int32_t>(c.hotkeys.size())));
    ASSERT_TRUE(d->shield);
    EXPECT_EQ(d->shield->tile.std(), "fleet_shield");
    for (const rt::String& anim : {d->shield->animation, d->shield->hit_front, d->shield->hit_back})
      EXPECT_TRUE(tiles::TileAnimation::find(anim)) << anim.std();
    EXPECT_TRUE(d->hasDefendAttack);

    // Its art, and the workshop's recipe that builds it.
    EXPECT_TRUE(tiles::Tile::_get(d->tile)) << d->tile.std();
    for (const char* state : {"idle", "move", "hit"})
      EXPECT_TRUE(tiles::TileAnimation::find(d->tile + "." + state)) << state;
    rt::Ref<mining::item::Recipe> r = mining::item::Recipe::_get(rt::String(std::string("fleet_make_") + (c.id + 6)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object.get(), d.get());
    ASSERT_EQ(r->types->length(), 1);
    EXPECT_EQ(r->types->get(0).std(), "fleet");
  }
  // Only the rig has a cabin, and it names a defined place.
  for (const FleetCase& c : fleet())
    EXPECT_EQ(info(c.id)->interior != nullptr, std::string(c.id) == "fleet_rig") << c.id;
  ASSERT_TRUE(info("fleet_rig")->interior);
  EXPECT_TRUE(place(info("fleet_rig")->interior->area.std().c_str()));
  // The kinds' own numbers.
  EXPECT_EQ(info("fleet_glider")->flight_height.toInt(), 8);
  EXPECT_EQ(info("fleet_diver")->max_depth, 10);
  EXPECT_EQ(rt::as<vh::Submarine>(info("fleet_diver")->create(rt::Dynamic(0), rt::Dynamic(0)))->max_oxygen, 120);
  EXPECT_TRUE(rt::as<vh::Spaceship>(info("fleet_rocket")->create(rt::Dynamic(0), rt::Dynamic(0)))->hasO2);
}

TEST_F(FleetDataTest, ThePlacesTheWorkshopAndTheSoundsAreDefined) {
  EXPECT_TRUE(mining::structure::StructureInfo::_get(rt::String("fleet_workshop")));
  for (const char* id : {"fleet_yard", "fleet_cave", "fleet_heights", "fleet_sea", "fleet_pad", "fleet_rig_inside"}) {
    rt::Ref<orvexfl::IXml> p = place(id);
    ASSERT_TRUE(p) << id;
  }
  // The cave's open rows reach above row 0; nothing may fly on the heights, elsewhere it may.
  EXPECT_LT(std::stoi(place("fleet_cave")->get(rt::String("y")).std()), 0);
  EXPECT_EQ(place("fleet_heights")->get(rt::String("canFly")).std(), "false");
  EXPECT_TRUE(place("fleet_yard")->get(rt::String("canFly")).isNull());
  // The sea is open water under the coast's sky; the pad lies on Tarn, whose orbit is a place of its own above it.
  EXPECT_EQ(place("fleet_sea")->get(rt::String("background")).std(), "fleet_coast");
  EXPECT_EQ(place("fleet_pad")->get(rt::String("planet")).std(), "fleet_tarn");
  rt::Ref<mining::world::Planet> tarn = mining::world::Planet::_get(rt::String("fleet_tarn"));
  ASSERT_TRUE(tarn);
  ASSERT_TRUE(tarn->orbit);
  EXPECT_EQ(tarn->orbit->id.std(), "fleet_orbit");
  ASSERT_TRUE(place("fleet_orbit"));
  EXPECT_EQ(place("fleet_orbit")->nodeName().std(), "orbit");
  EXPECT_TRUE(tarn->getConnection(rt::String("fleet_pad"))) << "the pad's way up";
  for (const char* sound : {"vehicle_engine", "vehicle_drill", "vehicle_takeoff", "vehicle_land", "vehicle_dive",
                            "vehicle_surface", "vehicle_jump", "vehicle_horn", "vehicle_shield"})
    EXPECT_FALSE(orvexfl::adv::sound::Sound::getFile(rt::String(sound)).isNull()) << sound;
}

TEST_F(FleetDataTest, EveryTextExistsInEveryLanguage) {
  // The texts the fleet's data names: vehicle and item names, the workshop, the posts' choices.
  std::vector<std::pair<std::string, std::string>> texts;
  for (const FleetCase& c : fleet()) {
    texts.push_back({"vehicle.names", c.id});
    texts.push_back({"vehicle", c.id});  // the workshop recipes' titles
  }
  minetest::forEachCoreDef("fleet.xml", [&](const rt::Ref<rt::Xml>& x) {
    const std::string kind = x->get_nodeName().std(), id = x->get(rt::String("id")).std();
    if (kind == "item") {
      texts.push_back({"item.names", id});
      texts.push_back({"item.descriptions", id});
    } else if (kind == "structure") {
      texts.push_back({"structure", id});
      texts.push_back({"structure.tooltip", id});
    } else if (kind == "object") {
      texts.push_back({"npc", id});
      texts.push_back({"actions", x->get(rt::String("action")).std()});
    }
  });
  for (const char* choice : {"to_yard", "to_cave", "to_heights", "to_sea", "to_pad", "to_quarry", "leave"})
    texts.push_back({"fleet", choice});
  // The hints and refusals every vehicle shows its rider.
  for (const char* id : {"explain", "in_use", "dismount", "fly", "jump", "jump_cost", "overweight", "flight_height"})
    texts.push_back({"vehicle", id});
  for (const char* id : {"operate", "spaceship"}) texts.push_back({"structure.tooltip", id});
  for (const char* id : {"fuel", "cooldown", "planet_closed", "no_equip", "no_projectiles", "no_use_vehicle"})
    texts.push_back({"warning", id});

  // Every core language file, one language at a time.
  std::set<std::string> languages;
  for (const char* lang : {"en", "de"}) {
    SCOPED_TRACE(lang);
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/lang")) {
      auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(entry.path().string())));
      rt::Dynamic it(doc->elementsNamed(rt::String("lang")));
      while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
        rt::Ref<rt::Xml> l = rt::Reflect::callField(it, rt::Atom("next"), {}).as<rt::Xml>();
        if (entry.path().filename() == "fleet.xml") languages.insert(l->get(rt::String("id")).std());
        if (l->get(rt::String("id")).std() == lang) orvex::common::Lang::loadLanguage(*l, rt::String("data/"));
      }
    }
    orvex::common::Lang::setLang(rt::String(lang));
    for (const auto& [section, id] : texts)
      EXPECT_TRUE(orvex::common::Lang::hasText(rt::String(section), rt::String(id))) << section << " " << id;
  }
  EXPECT_EQ(languages, (std::set<std::string>{"en", "de"}));
}

}  // namespace
