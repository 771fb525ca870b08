// The stand-ins of the fuel window and gauge: a recorded fuel request,
// settled for a count, takes the recipe's ingredients, plays the refuel
// sound and fills the holder; the gauge follows the holder's stock.

#include "mining/ui/FuelWindow.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/support/StationFixture.hpp"
#include "mining/ui/Fuel.hpp"
#include "runtime/Function.hpp"

using mining::structure::Fuelable;
using mining::ui::Fuel;
using mining::ui::FuelWindow;

namespace {

class FuelWindowTest : public station_test::StationFixture {};

TEST_F(FuelWindowTest, ASettledRequestPaysAndFills) {
  auto burn = recipe("<recipe id='burn_peat' fuel='20'><item id='peat' count='1'/></recipe>");
  auto holder = make<Fuelable>("<structure id='burner' type='fuelable' width='32' height='32'/>");
  auto inventory = rt::make<mining::item::Inventory>();
  inventory->addItems(item("peat"), 5);
  FuelWindow::added = rt::make<rt::DynArray>();
  int added = 0;
  auto onAdded = rt::fn([&](rt::Dynamic r) { added += r.as<mining::item::Recipe>() == burn; });
  FuelWindow::addFuel(rt::Dynamic(holder), rt::Dynamic(inventory), rt::Dynamic(burn), rt::Dynamic(),
                      rt::Dynamic(onAdded));
  ASSERT_EQ(FuelWindow::added->length(), 1);
  EXPECT_EQ(holder->fuel, 0);  // nothing until the count is settled
  FuelWindow::settle(FuelWindow::added->getDyn(0).as<rt::Anon>(), 3);
  EXPECT_EQ(inventory->getItemCount(item("peat")), 2);
  EXPECT_EQ(holder->fuel, 60);
  EXPECT_EQ(added, 1);
}

TEST_F(FuelWindowTest, TheGaugeFollowsTheStock) {
  auto holder = make<Fuelable>("<structure id='burner' type='fuelable' maxFuel='50' width='32' height='32'/>");
  auto gauge = rt::make<Fuel>(rt::Ref<rt::Object>(holder), 40, rt::String("fuel"));
  EXPECT_EQ(gauge->percent, 0);
  holder->addFuel(25);
  EXPECT_DOUBLE_EQ(gauge->percent, 0.5);
  holder->useFuel(5);
  EXPECT_DOUBLE_EQ(gauge->percent, 0.4);
  EXPECT_EQ(gauge->redraws, 2);
}

}  // namespace
