// Rideable objects: the rider answers for the vehicle, which decides whether
// the vehicle is saved with its area, and giving up the interior puts the
// players inside out where the vehicle stands.

#include "mining/world/RideableObject.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"

using namespace model_test;
using mining::Player;
using mining::world::Area;
using mining::world::vehicle::Vehicle;

namespace {

// Drives vehicles through the calls they take as rideable objects and checks what follows from a
// rider, from giving up an id and from asking for the interior. SetUp makes the Main whose player
// field decides who the local player is, and person() makes players that count as guests until a
// test stores one there. Area::__WRITE_IDS is static and changes what canSave answers, so TearDown
// clears it before another test can see it.
class RideableObjectTest : public ModelFixture {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    ModelFixture::SetUp();
    // The font is cached under its path before Main is made, so a lookup of that path finds an
    // entry from then on.
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    app = rt::make<mining::Main>();
  }
  void TearDown() override {
    Area::__WRITE_IDS = false;
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    ModelFixture::TearDown();
    platform::Lib::reset();
  }
  static rt::Ref<Player> person() { return rt::make<Player>(nullptr, nullptr, rt::Dynamic(), rt::Dynamic()); }
  rt::Ref<mining::Main> app;
};

TEST_F(RideableObjectTest, AVehicleIsSavedUnlessARiderKeepsItOut) {
  auto car = rt::make<Vehicle>(nullptr);
  EXPECT_FALSE(car->isPlayer());
  EXPECT_TRUE(car->canSave());
  auto guest = person();
  guest->set_vehicle(car);
  EXPECT_TRUE(car->isPlayer());
  EXPECT_TRUE(car->canSave());  // a save file keeps a guest's vehicle
  Area::__WRITE_IDS = true;
  EXPECT_FALSE(car->canSave());  // a transfer does not
  Area::__WRITE_IDS = false;
  auto me = person();
  app->player = me;
  // The guest gets out first, so the last result comes from the local player alone: with
  // __WRITE_IDS off, that rider still keeps the vehicle out.
  guest->set_vehicle(nullptr);
  EXPECT_FALSE(car->isPlayer());
  me->set_vehicle(car);
  EXPECT_FALSE(car->canSave());
}

TEST_F(RideableObjectTest, GivingUpTheIdLeavesRemotePlayersInsideAndFreesTheInteriorsAreaId) {
  auto yard = rt::make<Area>(rt::String(), -1);
  auto car = rt::make<Vehicle>(nullptr);
  // The car stands in a yard, far from the guest's position of 5, so a guest put out beside it
  // would show in both getArea and xPos.
  car->xPos = -48;
  car->yTile = 32;
  yard->addObject(car);
  auto inside = rt::make<Area>(rt::String(), -1);
  inside->__assignId();
  car->interior = inside;
  auto guest = person();
  guest->xPos = 5;
  inside->addObject(guest);
  car->__recycleId();
  EXPECT_EQ(guest->getArea().get(), inside.get());
  EXPECT_EQ(guest->xPos, 5);
  EXPECT_EQ(inside->__id, -1);
  EXPECT_EQ(car->interior.get(), static_cast<rt::Object*>(inside.get()));
}

TEST_F(RideableObjectTest, TheInteriorIsMadeOnceForTheDefinitionsInteriorArea) {
  auto def = view(R"(<area id="cabin"/>)");
  mining::world::Generate::set(def);
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::EmptyTag{});
  info->id = rt::String("cart");
  info->interior = rt::make<mining::world::Interior>(rt::EmptyTag{});
  info->interior->area = rt::String("cabin");
  auto car = rt::make<Vehicle>(info);
  rt::Ref<Area> inside = rt::as<Area>(car->getInterior(nullptr));
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->id.std(), "cabin");
  EXPECT_EQ(inside->vehicle.get(), car.get());
  EXPECT_EQ(car->getInterior(nullptr).get(), inside.get());
  // The new vehicle gets this same info object, finds no interior in it and answers null instead
  // of making an area.
  info->interior = nullptr;
  EXPECT_FALSE(rt::make<Vehicle>(info)->getInterior(nullptr));
}

}  // namespace
