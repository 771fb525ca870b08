// Vehicle definitions read from "vehicle" elements, with their abilities
// and shield.
#include <cmath>
#include <optional>

#include "mining/support/ModelFixture.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/Shield.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

using namespace model_test;
using mining::world::vehicle::Ability;
using mining::world::vehicle::Shield;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

namespace {

class VehicleInfoTest : public ModelFixture {
 protected:
  // The attributes given follow id and health inside the same tag, so they must not repeat either
  // of them: XML allows an attribute once per element. The inner text becomes the child elements.
  static rt::Ref<VehicleInfo> define(const std::string& attrs, const std::string& inner = "") {
    return rt::make<VehicleInfo>(view("<vehicle id='v1' health='10' " + attrs + ">" + inner + "</vehicle>"));
  }
};

TEST_F(VehicleInfoTest, AttributesGiveTheirValuesAndDefaults) {
  struct Case {
    const char* attrs;
    double speedX, speedY;
    int32_t maxDepth, maxWeight, fuel;
    std::optional<int32_t> flight;
  };
  // A speed given alone counts for both axes, so speed='2' yields 2 and 2, and a speedY beside it
  // overrides the vertical one. The default depth of 80 stands for a missing attribute; an empty
  // one reads as 0. A drone carries nothing, so its max_weight of 50 becomes 0, but 'TRUE' is not
  // 'true' and leaves the 50 in place.
  const Case cases[] = {
      {"", 1, 1, 80, 0, 0, std::nullopt},
      {"speed='2'", 2, 2, 80, 0, 0, std::nullopt},
      {"speed='2' speedY='0.5'", 2, 0.5, 80, 0, 0, std::nullopt},
      {"max_depth=''", 1, 1, 0, 0, 0, std::nullopt},
      {"max_depth='12' max_weight='50'", 1, 1, 12, 50, 0, std::nullopt},
      {"drone='true' max_weight='50'", 1, 1, 80, 0, 0, std::nullopt},
      {"drone='TRUE' max_weight='50'", 1, 1, 80, 50, 0, std::nullopt},
      {"flight_height='7' fuel='300'", 1, 1, 80, 0, 300, 7},
      {"flight_height='high'", 1, 1, 80, 0, 0, std::nullopt},
      // Speeds that are no positive number stand still.
      {"speed='fast'", 0, 0, 80, 0, 0, std::nullopt},
      {"speed='-3' speedY='nan'", 0, 0, 80, 0, 0, std::nullopt},
      {"speed='0' speedY='4'", 0, 4, 80, 0, 0, std::nullopt},
      // A capacity beyond what the record holds is cut to it.
      {"fuel='99999999'", 1, 1, 80, 0, Vehicle::kMaxFuel, std::nullopt},
      {"fuel='-5'", 1, 1, 80, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    rt::Ref<VehicleInfo> v = define(c.attrs);
    EXPECT_EQ(v->speedX, c.speedX) << c.attrs;
    EXPECT_EQ(v->speedY, c.speedY) << c.attrs;
    EXPECT_EQ(v->max_depth, c.maxDepth) << c.attrs;
    EXPECT_EQ(v->max_weight->get().toInt(), c.maxWeight) << c.attrs;
    EXPECT_EQ(v->fuel, c.fuel) << c.attrs;
    // The flight height can be null, which means none was given or it could not be read. Null must
    // stay distinct from 0, so the two outcomes are checked separately.
    if (c.flight)
      EXPECT_EQ(v->flight_height.toInt(), *c.flight) << c.attrs;
    else
      EXPECT_TRUE(v->flight_height.isNull()) << c.attrs;
    EXPECT_EQ(v->getType(), rt::String("vehicle"));
    // NaN slips through ordinary comparisons, so the smaller speed is tested for it directly; the
    // speedY='nan' row is the one that could let it in.
    EXPECT_FALSE(std::isnan(v->minSpeed())) << c.attrs;
  }
}

TEST_F(VehicleInfoTest, BadSpeedsAreReportedWithTheDefinitionId) {
  // The definition itself is dropped: the report is made while the constructor reads the
  // attributes.
  define("speed='fast'");
  EXPECT_TRUE(traced("v1"));
  EXPECT_TRUE(traced("speed"));
}

TEST_F(VehicleInfoTest, KindsComeFromTheFixedListOfVehicleClassesInAnyCase) {
  const char* const prefix = "com.tamsinvoll.mining.world.vehicle.";
  struct Case {
    const char* type;
    const char* cls;  // null: no kind class
    bool reported;
  };
  // 'car' is the odd row: it gives no class, like 'hovercraft', but is accepted without a report.
  const Case cases[] = {
      {"mining", "Mining", false}, {"MINING", "Mining", false}, {"bOaT", "Boat", false},
      {"flying", "Flying", false}, {"Submarine", "Submarine", false}, {"jumping", "Jumping", false},
      {"spaceship", "Spaceship", false}, {"vehicle", "Vehicle", false},
      // Other classes of the package and unknown names are refused.
      {"ability", nullptr, true}, {"shield", nullptr, true}, {"vehicleinfo", nullptr, true},
      {"hovercraft", nullptr, true}, {"car", nullptr, false},
  };
  for (const Case& c : cases) {
    // Reports pile up across cases, and each definition has the id v1, so an old report would be
    // taken for one of the current case.
    traces().clear();
    rt::Ref<VehicleInfo> v = define(std::string("type='") + c.type + "'");
    // The lookup by name gives null when no such class is registered; the expected type is then
    // null as well, and a report is due.
    const rt::ClassInfo* expected = c.cls ? rt::ClassInfo::byName(rt::String(std::string(prefix) + c.cls)) : nullptr;
    EXPECT_EQ(v->type, expected) << c.type;
    // A kind whose class is not there is reported like an unknown name.
    EXPECT_EQ(traced("v1"), c.reported || (c.cls && !expected)) << c.type;
  }
  EXPECT_NE(VehicleInfo::kindClass(rt::String("VEHICLE")), nullptr);
}

TEST_F(VehicleInfoTest, CreateBuildsAVehicleOfTheDefinitionAtThePosition) {
  // A missing type, the plain one and an unknown one must each still produce a vehicle, so a
  // mistyped definition does not leave a hole in the world.
  for (const char* attrs : {"", "type='vehicle'", "type='nonsense'"}) {
    rt::Ref<VehicleInfo> info = define(attrs);
    rt::Ref<Vehicle> v = rt::as<Vehicle>(info->create(rt::Dynamic(32), rt::Dynamic(48)));
    ASSERT_TRUE(v) << attrs;
    EXPECT_EQ(v->xPos, 32);
    // Positions are pixels on both axes despite the field's name: 48 arrives as 48, not as row 3.
    EXPECT_EQ(v->yTile, 48);
    EXPECT_EQ(v->info.get(), info.get());
    EXPECT_EQ(v->getInfo().get(), info.get());
  }
}

TEST_F(VehicleInfoTest, AbilitiesAreKeptByHotkeyAndTheLastOfAHotkeyWins) {
  // Hotkeys count from 1 in the XML and from 0 in the map, so '1' is kept under 0 and '3' under 2.
  // Of the six elements two survive: 'e' replaces 'a', while the unreadable, missing and negative
  // hotkeys end below zero and are dropped.
  rt::Ref<VehicleInfo> v = define("", "<ability hotkey='1' icon='a'/><ability hotkey='x' icon='b'/>"
                                      "<ability icon='c'/><ability hotkey='3' icon='d' cost='4'/>"
                                      "<ability hotkey='1' icon='e'/><ability hotkey='-2' icon='f'/>");
  ASSERT_TRUE(v->abilities);
  EXPECT_EQ(v->abilities->size(), 2);
  EXPECT_EQ(v->getAbility(0)->icon, rt::String("e"));
  EXPECT_EQ(v->getAbility(2)->icon, rt::String("d"));
  EXPECT_EQ(v->getAbility(2)->cost, 4);
  EXPECT_TRUE(v->getAbility(2)->object.isNull());
  // A missing or unreadable hotkey turns into -1 and '-2' into -3; neither may be found as an
  // ability.
  EXPECT_FALSE(v->getAbility(-1));
  EXPECT_FALSE(v->getAbility(-3));
  // Without ability elements the map stays null instead of empty, and getAbility has to answer
  // null in that state too.
  EXPECT_FALSE(define("")->abilities);
  EXPECT_FALSE(define("")->getAbility(0));
}

TEST_F(VehicleInfoTest, AbilityAttributes) {
  struct Case {
    const char* xml;
    int32_t hotkey, cost;
    const char* icon;
  };
  const Case cases[] = {
      {"<ability/>", -1, 0, nullptr},
      {"<ability hotkey='1'/>", 0, 0, nullptr},
      {"<ability hotkey='up' cost='lots'/>", -1, 0, nullptr},
      {"<ability hotkey='8' cost='12' icon='jet'/>", 7, 12, "jet"},
  };
  for (const Case& c : cases) {
    // Built on its own, an ability keeps the -1 of a bad hotkey; leaving such abilities out is the
    // work of the vehicle definition.
    auto a = rt::make<Ability>(view(c.xml), rt::Dynamic());
    EXPECT_EQ(a->hotkey, c.hotkey) << c.xml;
    EXPECT_EQ(a->cost, c.cost) << c.xml;
    // A missing icon is a null string, not an empty one.
    EXPECT_EQ(a->icon, c.icon ? rt::String(c.icon) : rt::String()) << c.xml;
    EXPECT_TRUE(a->xml);
  }
}

TEST_F(VehicleInfoTest, TheFirstShieldElementBecomesTheShield) {
  // The first shield wins here, whereas for abilities the last of a hotkey does. Only the exact
  // text 'false' turns showBaseOnHit off, so 'FALSE' leaves it on.
  rt::Ref<VehicleInfo> v = define("", "<shield tile='sh' animation='up' loop='hum' hit_sfx='clang' hit_front='hf' "
                                      "hit_back='hb' showBaseOnHit='FALSE'/><shield tile='second'/>");
  ASSERT_TRUE(v->shield);
  EXPECT_EQ(v->shield->tile, rt::String("sh"));
  EXPECT_EQ(v->shield->animation, rt::String("up"));
  EXPECT_EQ(v->shield->loop_sfx, rt::String("hum"));
  EXPECT_EQ(v->shield->hit_sfx, rt::String("clang"));
  EXPECT_EQ(v->shield->hit_front, rt::String("hf"));
  EXPECT_EQ(v->shield->hit_back, rt::String("hb"));
  EXPECT_TRUE(v->shield->showBaseOnHit);
  EXPECT_FALSE(rt::make<Shield>(view("<shield showBaseOnHit='false'/>"))->showBaseOnHit);
  EXPECT_TRUE(rt::make<Shield>(view("<shield/>"))->tile.isNull());
  EXPECT_FALSE(define("")->shield);
}

TEST_F(VehicleInfoTest, RegionsAreUnboundedWhereAnEdgeIsMissing) {
  // A missing x or y becomes minus infinity and a missing size plus infinity, so this collecting
  // region is limited sideways but takes in any height.
  rt::Ref<VehicleInfo> v = define("", "<collectBounds x='2' width='10'/><operateHitbox x='1' y='2' width='3' height='4'/>");
  ASSERT_TRUE(v->collectBounds);
  EXPECT_EQ(v->collectBounds->x, 2);
  EXPECT_EQ(v->collectBounds->y, -INFINITY);
  EXPECT_EQ(v->collectBounds->width, 10);
  EXPECT_EQ(v->collectBounds->height, INFINITY);
  EXPECT_FALSE(define("")->collectBounds);
  EXPECT_FALSE(define("")->operateHitbox);
}

TEST_F(VehicleInfoTest, TheOperatingRegionIsMirroredUnlessTheVehicleFacesLeft) {
  rt::Ref<VehicleInfo> v = define("", "<operateHitbox x='4' y='2' width='8' height='6'/>");
  struct Case {
    int32_t facing;
    // With the region x='4' width='8', facing 1 gives 100 + 4 = 104, and 0 or -1 gives 100 + 32 -
    // 4 - 8 = 120.
    double x;
  };
  // The box is (100, 50, 32 x 16): facing left adds x; mirrored adds
  // width - x - region width.
  for (const Case c : {Case{1, 104}, Case{0, 120}, Case{-1, 120}}) {
    // The result is written into the rectangle passed in, so each case needs a new one; a reused
    // box would already be shifted and shrunk.
    auto r = rt::make<platform::geom::Rectangle>(100, 50, 32, 16);
    v->modifyOperateHitbox(r, c.facing);
    EXPECT_EQ(r->x, c.x) << c.facing;
    EXPECT_EQ(r->y, 52);
    EXPECT_EQ(r->width, 8);
    EXPECT_EQ(r->height, 6);
  }
  // With no region defined the rectangle must come back as it was.
  auto r = rt::make<platform::geom::Rectangle>(1, 2, 3, 4);
  define("")->modifyOperateHitbox(r, 1);
  EXPECT_EQ(r->x, 1);
  EXPECT_EQ(r->width, 3);
}

TEST_F(VehicleInfoTest, SpeedByDirection) {
  rt::Ref<VehicleInfo> v = define("speed='3' speedY='2'");
  // Any horizontal part selects the horizontal speed, even on a diagonal such as (-1, 1); the
  // vertical speed counts for purely vertical moves.
  EXPECT_EQ(v->getSpeed(1, 0), 3);
  EXPECT_EQ(v->getSpeed(-1, 1), 3);
  EXPECT_EQ(v->getSpeed(0, 1), 2);
  EXPECT_EQ(v->minSpeed(), 2);
  EXPECT_EQ(define("speed='1' speedY='2'")->minSpeed(), 1);
}

TEST_F(VehicleInfoTest, ItemsThatNameNothingAreSkipped) {
  // Ids that match no item are reported and left out. Since nothing remains, the lists and maps
  // stay null, and both amount lookups must then answer 0.
  rt::Ref<VehicleInfo> v = define("", "<repair id='nothing' value='3'/><fuel id='nothing' fuel='2'/>");
  EXPECT_FALSE(v->repairItems);
  EXPECT_FALSE(v->repairMap);
  EXPECT_FALSE(v->fuelItems);
  EXPECT_FALSE(v->fuelMap);
  EXPECT_EQ(v->getFuelAmount(rt::String("nothing")), 0);
  EXPECT_EQ(v->getRepairAmount(rt::String("nothing")), 0);
  EXPECT_TRUE(traced("nothing"));
}

}  // namespace
