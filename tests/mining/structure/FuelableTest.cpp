// Fuel holders: the capacity, adding and burning fuel with its
// announcements, what counts as fuel, the sprite's fuel state, the fuel
// window, upgrades and the record at its version gate.

#include "mining/structure/Fuelable.hpp"

#include <climits>

#include "mining/structure/support/StationFixture.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/PlayAnimation.hpp"

using namespace model_test;
using mining::structure::Fuelable;
using mining::structure::IFuelable;

namespace {

using structuretest::i32;
using structuretest::load;
using structuretest::save;

class FuelableTest : public station_test::StationFixture {
 protected:
  rt::Ref<Fuelable> burner(const std::string& attrs = "", const std::string& inner = "") {
    return make<Fuelable>("<structure id='burner' type='fuelable' width='32' height='32' " + attrs + ">" + inner +
                          "</structure>");
  }
  // The changes "update_fuel" announced.
  static std::vector<int32_t>& watch(const rt::Ref<Fuelable>& f, std::vector<int32_t>& changes) {
    f->addEventListener(IFuelable::UPDATE_FUEL, rt::fn([&changes](rt::Ref<rt::Event> e) {
                          changes.push_back(rt::cast<orvexfl::events::IntEvent>(e)->value);
                        }));
    return changes;
  }
};

TEST_F(FuelableTest, TheCapacityIsMaxFuelElseTheKindsDefault) {
  struct Case {
    const char* attrs;
    int32_t capacity;
  };
  for (Case c : {Case{"", 100}, Case{"maxFuel='40'", 40}, Case{"maxFuel='12 units'", 12}, Case{"maxFuel='abc'", 0}}) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Fuelable> f = burner(c.attrs);
    EXPECT_EQ(f->getMaxFuel(), c.capacity);
    EXPECT_EQ(f->getFuel(), 0);
    EXPECT_EQ(f->getFuelPercent(), 0);  // also without capacity: an empty gauge
  }
  EXPECT_TRUE(IFuelable::of(burner()));
}

TEST_F(FuelableTest, AddingAndBurningKeepToTheStockAndAnnounceTheChange) {
  struct Step {
    const char* op;
    int32_t amount;
    int32_t fuel;
    std::vector<int32_t> announced;
  };
  rt::Ref<Fuelable> f = burner();
  std::vector<int32_t> changes;
  watch(f, changes);
  f->fuel = 95;
  const Step steps[] = {
      {"add", 10, 100, {5}},  // cut to the room
      {"add", 10, 100, {}},   // full: nothing to say
      {"use", 97, 3, {-97}},
      {"use", 5, 3, {}},  // more than the stock: nothing burns
      {"use", 1, 2, {-1}},
      {"use", 0, 2, {}},
      {"use", -4, 2, {}},
      {"add", INT_MAX, 100, {98}},  // no overflow past the capacity
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.amount));
    changes.clear();
    if (std::string(s.op) == "add")
      f->addFuel(s.amount);
    else
      f->useFuel(s.amount);
    EXPECT_EQ(f->fuel, s.fuel);
    EXPECT_EQ(changes, s.announced);
  }
  EXPECT_DOUBLE_EQ(f->getFuelPercent(), 1.0);
  // A stock above a smaller capacity (kept from a save) is not cut by refuelling.
  f->fuel = 150;
  changes.clear();
  f->addFuel(10);
  EXPECT_EQ(f->fuel, 150);
  f->useFuel();
  EXPECT_EQ(f->fuel, 149);
  EXPECT_EQ(changes, (std::vector<int32_t>{-1}));
}

TEST_F(FuelableTest, FuelItemsAreTheFirstRequirementsOfTheStationsFuelRecipes) {
  recipe("<recipe id='burn_peat' fuel='20'><item id='peat' count='1'/></recipe>");
  recipe("<recipe id='burn_resin' fuel='45'><item id='resin' count='1'/></recipe>");
  recipe("<recipe id='bake' creates='bar'><item id='grain' count='3'/></recipe>");
  recipe("<recipe id='odd' fuel='9'><flag id='warm'/><item id='ore' count='1'/></recipe>");
  rt::Ref<Fuelable> f =
      burner("", "<recipe id='burn_peat'/><recipe id='bake'/><recipe id='odd'/>");
  EXPECT_EQ(f->getFuelForItem(item("peat")), 20);
  EXPECT_EQ(f->getFuelForItem(item("resin")), 0);  // not this station's fuel
  EXPECT_EQ(f->getFuelForItem(item("grain")), 0);  // no fuel recipe
  EXPECT_EQ(f->getFuelForItem(item("ore")), 0);    // not a first requirement
  EXPECT_TRUE(f->canAddItem(item("peat")));
  EXPECT_FALSE(f->canAddItem(item("grain")));
  f->doAddItem(item("peat"), 4);
  EXPECT_EQ(f->fuel, 80);
  f->doAddItem(item("peat"), 4);
  EXPECT_EQ(f->fuel, 100);
  EXPECT_FALSE(f->canAddItem(item("peat")));
}

TEST_F(FuelableTest, TheSpriteShowsTheFuelState) {
  loadArt();
  rt::Ref<Fuelable> f = burner("tile='smelter' animation='smelter'");
  EXPECT_EQ(f->getAnimation().std(), "smelter.off");
  EXPECT_EQ(f->getIdle().std(), "smelter.off");
  auto sprite = rt::cast<tiles::render::PlayAnimation>(f->getRenderer());
  EXPECT_EQ(sprite->animation.std(), "smelter.off");
  // While no one-time animation plays, refuelling switches the sprite at once.
  sprite->onComplete = nullptr;
  f->addFuel(10);
  EXPECT_EQ(sprite->animation.std(), "smelter.on");
  EXPECT_TRUE(sprite->loop);
  f->useFuel(10);
  EXPECT_EQ(sprite->animation.std(), "smelter.off");
  // A powered holder without power is off whatever it holds.
  rt::Ref<Fuelable> powered = make<Fuelable>(
      "<structure id='pburner' type='fuelable' tile='smelter' animation='smelter' powered='true' width='32' "
      "height='32'/>");
  powered->fuel = 5;
  EXPECT_EQ(powered->getAnimation().std(), "smelter.on");
  EXPECT_EQ(powered->getIdle().std(), "smelter.off");
}

TEST_F(FuelableTest, OperatingOpensTheFuelWindow) {
  model_test::PlainButtonLooks looks;  // the window's close button
  mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
  rt::Ref<Fuelable> f = burner("fuelName='station.fuel'");
  f->onOperate(nullptr);
  ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
  auto w = mining::ui::FuelWindow::shown->get(0);
  EXPECT_EQ(rt::as<Fuelable>(w->structure), f);
  EXPECT_EQ(w->fuelName.std(), "station.fuel");
  EXPECT_EQ(w->xml.as<orvexfl::IXml>(), f->info->xml);
  mining::ui::FuelWindow::shown = nullptr;
}

TEST_F(FuelableTest, AnUpgradeTakesTheStockOverUncut) {
  rt::Ref<Fuelable> old = burner();
  old->fuel = 90;
  rt::Ref<Fuelable> small =
      make<Fuelable>("<structure id='small' type='fuelable' maxFuel='50' width='32' height='32'/>");
  small->upgradeFrom(old);
  EXPECT_EQ(small->fuel, 90);
  rt::Ref<Fuelable> fromPlain = burner();
  fromPlain->upgradeFrom(make<mining::structure::Structure>("<structure id='shed' width='16' height='16'/>"));
  EXPECT_EQ(fromPlain->fuel, 0);
}

TEST_F(FuelableTest, TheRecordCarriesTheStockFromVersion35) {
  rt::Ref<Fuelable> f = burner();
  f->xPos = 32;
  f->yPos = 16;
  f->fuel = 0x012345;
  RecordWriter want;
  want.name("burner");
  i32(want, 32);
  i32(want, 16);
  want.u16(3).u8(0x45).u8(0x23).u8(0x01);
  EXPECT_EQ(save(f), want.bytes);
  want.end();
  auto got = load(want, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(rt::cast<Fuelable>(got[0])->fuel, 0x012345);

  // Versions 35 to 55: the payload in place, with the stock; 34: no stock.
  for (int32_t version : {34, 35, 55}) {
    SCOPED_TRACE(version);
    RecordWriter w;
    w.name("burner");
    i32(w, 48);
    i32(w, 16);
    if (version >= 35) w.u8(7).u8(0).u8(0);
    w.end();
    got = load(w, version);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(rt::cast<Fuelable>(got[0])->fuel, version >= 35 ? 7 : 0);
  }

  // A stock past what the record holds is saved as its most, with a warning.
  f->fuel = 0x7FFFFFF;
  RecordWriter most;
  most.name("burner");
  i32(most, 32);
  i32(most, 16);
  most.u16(3).u8(0xFF).u8(0xFF).u8(0xFF);
  EXPECT_EQ(save(f), most.bytes);
  EXPECT_TRUE(traced("Warning: the fuel stock"));
}

}  // namespace
