// Placed power plants: the cost per power step, the step's cadence with the
// switch, the power test, the structures fed beside it and over cables,
// leaving the area, the fuel window with its switch, and a loaded plant.

#include "mining/Player.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/PowerplantObject.hpp"
#include "mining/world/support/FuelObjectFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/render/PlayAnimation.hpp"

using mining::structure::Structure;
using mining::world::PowerplantObject;

namespace {

class PowerplantObjectTest : public fueltest::FuelObjectFixture {
 protected:
  static std::string generator(const std::string& attrs = "durability='100'") {
    return "<item id='dynamo' object='powerplant' " + attrs + "/>";
  }
  // A machine that uses power, one tile high, at tile (tx, ty) of the field.
  rt::Ref<Structure> machine(int32_t tx, int32_t ty) {
    auto s = rt::make<Structure>(
        objects_test::structureInfo(R"(<structure id="mill" powered="true" width="16" height="16"/>)"), tx * 16,
        ty * 16);
    field->addStructure(s, nullptr);
    return s;
  }
};

TEST_F(PowerplantObjectTest, TheCostIsPowerCostOrOne) {
  struct Case {
    const char* attrs;
    int32_t cost;
  };
  const Case cases[] = {
      {"", 1}, {"powerCost='3'", 3}, {"powerCost=''", 0}, {"powerCost='much'", 0}, {"powerCost='-2'", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<PowerplantObject> o = make<PowerplantObject>(generator(c.attrs));
    EXPECT_EQ(o->cost, c.cost);
    EXPECT_EQ(o->frames, 0);
    ASSERT_TRUE(o->powerHandler);
    EXPECT_EQ(o->powerHandler->get_p().get(), o.get());
  }
}

TEST_F(PowerplantObjectTest, EveryTwoHundredUnitsOnItBurnsItsCost) {
  rt::Ref<PowerplantObject> o = placed<PowerplantObject>(generator("durability='100' powerCost='5'"), 3);
  watchFuel(o);
  o->frames = 199;
  tick(2);
  EXPECT_DOUBLE_EQ(o->frames, 1);
  EXPECT_EQ(changes, std::vector<int32_t>{-3});  // never more than it holds
  EXPECT_EQ(o->getFuel(), 0);
  EXPECT_FALSE(o->isPowered());
  o->addFuel(20);
  EXPECT_TRUE(o->isPowered());

  // Switched off at 150, on again later: the step comes after 50 more units on.
  rt::Ref<PowerplantObject> p = placed<PowerplantObject>(generator("durability='100' powerCost='2'"), 50);
  tick(150);
  p->setOn(false);
  EXPECT_FALSE(p->isPowered());
  tick(500);
  EXPECT_DOUBLE_EQ(p->frames, 150);
  p->setOn(true);
  tick(49);
  EXPECT_EQ(p->getFuel(), 50);
  tick(1);
  EXPECT_EQ(p->getFuel(), 48);
}

TEST_F(PowerplantObjectTest, AStepThatBurnsNothingStillAnnouncesItAndRefreshesTheLook) {
  for (const char* attrs :
       {"durability='100' powerCost='0'", "durability='100' powerCost='-4'", "durability='100' powerCost='x'"}) {
    SCOPED_TRACE(attrs);
    rt::Ref<PowerplantObject> o = placed<PowerplantObject>(generator(attrs), 10);
    auto anim = rt::cast<tiles::render::PlayAnimation>(o->getRenderer());
    ASSERT_TRUE(anim);
    anim->loop = false;  // something else played meanwhile
    changes.clear();
    watchFuel(o);
    tick(199);
    EXPECT_TRUE(changes.empty());
    tick(1);
    EXPECT_EQ(o->getFuel(), 10);
    EXPECT_EQ(changes, std::vector<int32_t>{0});
    EXPECT_TRUE(anim->loop);  // the "on" cycle again
    field->removeObject(o);
  }
  // Without fuel a step announces nothing.
  rt::Ref<PowerplantObject> empty = placed<PowerplantObject>(generator("durability='100' powerCost='0'"), 0);
  changes.clear();
  watchFuel(empty);
  tick(200);
  EXPECT_TRUE(changes.empty());
}

TEST_F(PowerplantObjectTest, ItFeedsWhatStandsBesideItWhileOnWithFuel) {
  rt::Ref<Structure> beside = machine(3, 3);  // directly right of the plant's tile (2, 3)
  rt::Ref<Structure> apart = machine(5, 3);
  rt::Ref<PowerplantObject> o = placed<PowerplantObject>(generator(), 4);
  ASSERT_EQ(o->xPos, 32);
  EXPECT_TRUE(beside->isPowered());
  EXPECT_FALSE(apart->isPowered());
  o->setOn(false);
  EXPECT_FALSE(beside->isPowered());
  o->setOn(true);
  o->useFuel(4);
  EXPECT_FALSE(beside->isPowered());
  o->addFuel(1);
  EXPECT_TRUE(beside->isPowered());
  // A structure built later beside it is found too.
  rt::Ref<Structure> left = machine(1, 3);
  EXPECT_TRUE(left->isPowered());
  // Gone from the area: the structures drop it.
  field->removeObject(o);
  EXPECT_FALSE(o->getArea());
  EXPECT_FALSE(beside->isPowered());
}

TEST_F(PowerplantObjectTest, WithoutCapacityItIsPoweredWheneverOn) {
  rt::Ref<PowerplantObject> o = placed<PowerplantObject>(generator(""), 0);
  EXPECT_TRUE(o->isPowered());
  tick(400);
  EXPECT_TRUE(o->isPowered());
  o->setOn(false);
  EXPECT_FALSE(o->isPowered());
}

TEST_F(PowerplantObjectTest, ItsFuelWindowAlwaysHasTheSwitchAndNoRecipesOfItsOwn) {
  rt::Ref<mining::Player> p = local();
  mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
  rt::Ref<PowerplantObject> o = placed<PowerplantObject>(generator("durability='100'"), 4);
  o->doOperate(p);
  ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
  EXPECT_TRUE(mining::ui::FuelWindow::shown->get(0)->extra.isNull());
  ASSERT_TRUE(o->toggle);
  o->toggleOn();
  EXPECT_FALSE(o->on);
  EXPECT_FALSE(o->isPowered());
}

TEST_F(PowerplantObjectTest, ALoadedPlantStartsItsStepAfreshAsItsRecordSays) {
  rt::Ref<PowerplantObject> o = make<PowerplantObject>(generator());
  o->health = 12;
  o->on = false;
  o->frames = 120;
  auto out = rt::make<rt::io::BytesOutput>();
  o->write(out);
  rt::Ref<rt::io::Bytes> bytes = out->getBytes();
  ASSERT_EQ(bytes->length(), 3);  // fuel and switch only
  rt::Ref<PowerplantObject> back = make<PowerplantObject>(generator());
  back->read(rt::make<rt::io::BytesInput>(bytes), 81);
  EXPECT_EQ(back->getFuel(), 12);
  EXPECT_FALSE(back->on);
  EXPECT_EQ(back->frames, 0);
}

}  // namespace
