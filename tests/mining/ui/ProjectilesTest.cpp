// The HUD's projectile displays on a running game with the core data: the
// projectile of the worn item (its "p" parameter first), its count and
// blinking at 0, the fades, and a linked pair never showing the same one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/ui/Projectiles.hpp"
#include "mining/ui/support/HudGear.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::ui::Projectiles;

class ProjectilesTest : public hudtest::HudGear {
 protected:
  rt::Ref<Projectiles> display(int32_t index, const char* slot) {
    return onStage(rt::make<Projectiles>(rt::Ref<rt::Object>(player), index, rt::String(slot)));
  }
  static bool shows(const rt::Ref<Projectiles>& d, const char* id) {
    return d->get_visible() && d->projectile && d->projectile->id == rt::String(id);
  }
};

TEST_F(ProjectilesTest, TheWornWeaponsProjectileFadesInWithItsCountAndOutWhenTakenOff) {
  give("field_arrow", 12);
  rt::Ref<Projectiles> d = display(3, "weapon");
  EXPECT_EQ(d->get_x(), 138);
  EXPECT_EQ(d->get_y(), 2);
  EXPECT_FALSE(d->get_visible());
  wear("hunting_bow");
  EXPECT_TRUE(shows(d, "field_arrow"));
  EXPECT_EQ(d->valueText(), rt::String("12"));
  EXPECT_EQ(d->icon->get_numChildren(), 1);
  EXPECT_EQ(d->get_alpha(), 0);
  frames(10);
  EXPECT_EQ(d->get_alpha(), 1);
  // More of the projectile: the count follows; another item: nothing.
  give("field_arrow", 988);
  EXPECT_EQ(d->valueText(), rt::String("1K"));
  d->value->set(rt::Dynamic(rt::String("kept")));
  give("miners_token", 1);
  EXPECT_EQ(d->valueText(), rt::String("kept"));
  // Taken off: fades out over 10 frames, then hides.
  player->equipment->unequip(rt::String("weapon"), rt::Dynamic(player));
  EXPECT_TRUE(d->get_visible());
  frames(5);
  EXPECT_GT(d->get_alpha(), 0);
  EXPECT_LT(d->get_alpha(), 1);
  frames(6);
  EXPECT_FALSE(d->get_visible());
}

TEST_F(ProjectilesTest, NoneCarriedShowsZeroAndBlinks) {
  wear("hunting_bow");
  rt::Ref<Projectiles> d = display(3, "weapon");
  frames(10);  // faded in
  EXPECT_EQ(d->valueText(), rt::String("0"));
  EXPECT_GT(d->flashing, 0);
  // A blink every 30 time units: 0.5, 1, 0.5, 1 (the first 30 run from the
  // end of the fade, which ended in the frame before).
  const double left = d->flashing;
  frames(static_cast<int>(left) - 1);
  EXPECT_EQ(d->get_alpha(), 1);
  std::vector<double> alphas;
  for (int i = 0; i < 4; ++i) {
    frames(i == 0 ? 1 : 30);
    alphas.push_back(d->get_alpha());
  }
  EXPECT_EQ(alphas, (std::vector<double>{0.5, 1, 0.5, 1}));
  give("field_arrow", 1);  // carried again: steady
  frames(1);
  EXPECT_EQ(d->flashing, 0);
  EXPECT_EQ(d->get_alpha(), 1);
}

TEST_F(ProjectilesTest, ThePParameterOfTheCustomNameChoosesTheProjectileAndARenameFollows) {
  give("field_arrow", 3);
  give("ember_arrow", 7);
  wear("hunting_bow", "pember_arrow&Old faithful");
  rt::Ref<Projectiles> d = display(3, "weapon");
  EXPECT_TRUE(shows(d, "ember_arrow"));
  EXPECT_EQ(d->valueText(), rt::String("7"));
  rt::Ref<mining::item::Item> bow = player->equipment->getItem(rt::String("weapon"));
  bow->setName(rt::String("&Old faithful"));  // no parameter: the definition's arrows
  EXPECT_TRUE(shows(d, "field_arrow"));
  EXPECT_EQ(d->valueText(), rt::String("3"));
  // A name part holding "p..." after the "&" is only the shown name.
  bow->setName(rt::String("&pember_arrow"));
  EXPECT_TRUE(shows(d, "field_arrow"));
  // An unknown projectile shows nothing (and is logged).
  orvexfl::DeveloperConsole::clear();
  bow->setName(rt::String("pno_such_arrow&Broken"));
  frames(11);
  EXPECT_FALSE(d->get_visible());
  EXPECT_FALSE(d->projectile);
}

TEST_F(ProjectilesTest, ALinkedPairNeverShowsTheSameProjectile) {
  give("field_arrow", 4);
  give("ember_arrow", 2);
  rt::Ref<Projectiles> weapon = display(3, "weapon"), shield = display(4, "shield");
  shield->link(weapon);
  EXPECT_EQ(weapon->next.get(), shield.get());
  EXPECT_EQ(shield->getPrev().get(), weapon.get());
  wear("spiked_shield");
  EXPECT_TRUE(shows(shield, "field_arrow"));  // alone, it shows its arrows
  wear("hunting_bow");
  EXPECT_TRUE(shows(weapon, "field_arrow"));
  frames(11);
  EXPECT_FALSE(shield->get_visible());  // the weapon shows them: the shield steps back
  EXPECT_FALSE(shield->projectile);
  // The weapon changes to ember arrows: the shield shows its own again.
  player->equipment->getItem(rt::String("weapon"))->setName(rt::String("pember_arrow&"));
  EXPECT_TRUE(shows(weapon, "ember_arrow"));
  EXPECT_TRUE(shows(shield, "field_arrow"));
  EXPECT_EQ(shield->valueText(), rt::String("4"));
  // Back to the same arrows: hidden again.
  player->equipment->getItem(rt::String("weapon"))->setName(rt::String());
  frames(11);
  EXPECT_TRUE(shows(weapon, "field_arrow"));
  EXPECT_FALSE(shield->get_visible());
  // Linking again keeps the links and warns.
  rt::Ref<Projectiles> third = display(5, "shield");
  orvexfl::DeveloperConsole::clear();
  shield->link(third);
  EXPECT_EQ(shield->getPrev().get(), weapon.get());
  EXPECT_FALSE(third->next);
}

TEST_F(ProjectilesTest, AVehiclesAttackSlotCountsTheVehiclesCargo) {
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<vehicle id='ballista_cart'/>")), rt::String("data/core/")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(info);
  auto ids = rt::make<rt::Array<rt::String>>();
  ids->push(rt::String("attack"));
  cart->equipment = rt::make<mining::item::EquipmentSlots>(ids);
  give("field_arrow", 9);  // the rider's arrows are not the cart's
  cart->inventory->addItems(def("field_arrow"), 2);
  auto d = onStage(rt::make<Projectiles>(rt::Ref<rt::Object>(cart), 3, rt::String("attack")));
  EXPECT_FALSE(d->get_visible());
  cart->equipment->_equip(rt::Dynamic(cart), rt::String("attack"), def("hunting_bow")->asItem());
  EXPECT_TRUE(shows(d, "field_arrow"));
  EXPECT_EQ(d->valueText(), rt::String("2"));
  cart->inventory->addItems(def("field_arrow"), 1);
  EXPECT_EQ(d->valueText(), rt::String("3"));
}

}  // namespace
