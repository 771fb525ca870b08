// The HUD's item buttons on a running game with the core data: hotkeys
// follow the player's slots and the inventory's counts, outfits stack their
// icons, a button without count text stays quiet, held actions are let go
// when a window opens, and equipment buttons show their slot, hide the key
// hint of a shield that is not used by a key and select equipment on click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "controls/KeyRenderer.hpp"
#include "mining/Main.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/ui/EquipmentButton.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "mining/ui/EquipmentWindow.hpp"
#include "mining/ui/ItemList.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "mining/ui/Hotkey.hpp"
#include "mining/ui/ItemButton.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/ui/Projectiles.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/CycleCollector.hpp"
#include "mining/ui/support/HudGear.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "platform/geom/Rectangle.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::ui::EquipmentButton;
using mining::ui::Hotkey;
using mining::ui::ItemButton;

class HotkeyTest : public hudtest::HudGear {
 protected:
  void SetUp() override {
    HudGear::SetUp();
    released = rt::fn([this](rt::Ref<rt::Event> e) {
      if (auto ce = rt::as<controls::CEvent>(e)) releases.push_back(ce->key.std());
    });
    controls::Controller::instance->addEventListener(controls::Controller::RELEASE, released);
  }
  void TearDown() override {
    controls::Controller::instance->removeEventListener(controls::Controller::RELEASE, released);
    released = nullptr;
    mining::ui::EquipmentWindow::used = nullptr;
    mining::Main::TOUCHSCREEN = false;
    HudGear::TearDown();
  }
  rt::Ref<Hotkey> hotkey(int32_t slot, bool count = true) {
    return onStage(rt::make<Hotkey>(rt::Ref<rt::Object>(player), slot, rt::fn([] {}), count));
  }
  static void openWindow() {
    orvexfl::Window::dispatcher->dispatchEvent(rt::make<rt::Event>(orvexfl::Window::ADD_WINDOW));
  }
  static std::vector<rt::Ref<platform::display::DisplayObject>> icons(const rt::Ref<ItemButton>& b) {
    std::vector<rt::Ref<platform::display::DisplayObject>> out;
    for (int32_t i = 0; i < b->icon->get_numChildren(); ++i) out.push_back(b->icon->getChildAt(i));
    return out;
  }
  rt::Ref<rt::Function> released;
  std::vector<std::string> releases;
};

TEST_F(HotkeyTest, ASlotShowsItsItemWithTheCarriedCountAndMovesWhenReassigned) {
  give("field_arrow", 5);
  rt::Ref<Hotkey> two = hotkey(2), five = hotkey(5);
  EXPECT_FALSE(two->get_visible());  // empty slot, counted button: hidden
  player->setHotkey(2, def("field_arrow")->asItem());
  ASSERT_TRUE(two->item);
  EXPECT_TRUE(two->get_visible());
  EXPECT_EQ(two->countText(), rt::String("5"));
  EXPECT_EQ(two->icon->get_numChildren(), 1);
  EXPECT_TRUE(two->darken->get_visible());
  give("field_arrow", 2995);  // the shown definition: short number format
  EXPECT_EQ(two->countText(), rt::String("3K"));
  // The same item in slot 5 empties slot 2; both buttons follow.
  player->setHotkey(5, def("field_arrow")->asItem());
  EXPECT_FALSE(two->get_visible());
  EXPECT_TRUE(five->get_visible());
  EXPECT_EQ(five->countText(), rt::String("3K"));
}

TEST_F(HotkeyTest, EventsOfOtherSlotsAndOtherItemsChangeNothing) {
  give("field_arrow", 5);
  player->setHotkey(2, def("field_arrow")->asItem());
  rt::Ref<Hotkey> two = hotkey(2);
  rt::Ref<mining::item::Item> shown = two->item;
  // The slot changes silently, then another slot's event comes: not ours.
  player->hotkeys->set(2, rt::String("ember_arrow"));
  player->dispatchEvent(rt::make<orvexfl::events::IntEvent>(mining::Player::HOTKEY_CHANGED, 3));
  EXPECT_EQ(two->item.get(), shown.get());
  // Another definition arrives silently counted: its event leaves the count.
  player->inventory->addItems(def("ember_arrow"), 1);
  EXPECT_EQ(two->countText(), rt::String("5"));
  // Our slot's event re-reads the slot.
  player->dispatchEvent(rt::make<orvexfl::events::IntEvent>(mining::Player::HOTKEY_CHANGED, 2));
  EXPECT_EQ(two->item->info.get(), def("ember_arrow").get());
  EXPECT_EQ(two->countText(), rt::String("1"));
}

TEST_F(HotkeyTest, AnOutfitStacksItsIconsWithoutCountOrPlate) {
  const char* ids[] = {"hunting_bow", "spiked_shield", "field_arrow", "ember_arrow", "miners_token"};
  struct Case {
    int n;
    // Per child of the icon holder, in display order: x, y.
    std::vector<std::pair<double, double>> at;
  };
  const Case cases[] = {
      {2, {{12, -6}, {12, 0}}},  // the second behind the first
      {5, {{12, -18}, {12, -12}, {12, -6}, {12, 0}, {0, 0}}},  // the fifth on top, to the left
  };
  for (bool counted : {true, false})
    for (const Case& c : cases) {
      std::string text;
      for (int i = 0; i < c.n; ++i) text += (i ? "&" : "") + std::string(ids[i]);
      player->_setHotkey(1, rt::String(text));
      rt::Ref<Hotkey> b = hotkey(1, counted);
      EXPECT_FALSE(b->item);
      EXPECT_TRUE(b->get_visible());
      EXPECT_EQ(b->countText(), rt::String(""));
      if (counted) {
        EXPECT_FALSE(b->darken->get_visible());
      } else {
        EXPECT_FALSE(b->count);  // nothing to set: the inventory window's hotkeys have no text
      }
      auto shown = icons(b);
      ASSERT_EQ(shown.size(), c.at.size()) << c.n;
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->get_x(), c.at[i].first) << c.n << " child " << i;
        EXPECT_EQ(shown[i]->get_y(), c.at[i].second) << c.n << " child " << i;
      }
      player->_setHotkey(1, rt::String());
      EXPECT_TRUE(b->get_visible() != counted);  // emptied: a counted button hides
    }
}

TEST_F(HotkeyTest, SetItemRefreshesOnlyOnChangeOrForceAndHidesWithoutItem) {
  give("field_arrow", 4);
  auto b = onStage(rt::make<ItemButton>(rt::Ref<rt::Object>(player), rt::String(), rt::fn([] {})));
  rt::Ref<mining::item::Item> arrow = def("field_arrow")->asItem();
  b->setItem(arrow);
  EXPECT_EQ(b->countText(), rt::String("4"));
  b->count->set(rt::Dynamic(rt::String("stale")));
  b->setItem(arrow);
  EXPECT_EQ(b->countText(), rt::String("stale"));
  b->setItem(arrow, true);
  EXPECT_EQ(b->countText(), rt::String("4"));
  b->setItem(nullptr);
  EXPECT_FALSE(b->get_visible());
  EXPECT_EQ(b->icon->get_numChildren(), 1);  // the old icon stays while hidden
  rt::Ref<platform::display::DisplayObject> old = b->icon->getChildAt(0);
  b->setItem(def("ember_arrow")->asItem());
  EXPECT_TRUE(b->get_visible());
  ASSERT_EQ(b->icon->get_numChildren(), 1);
  EXPECT_NE(b->icon->getChildAt(0).get(), old.get());
  EXPECT_EQ(b->countText(), rt::String("0"));
}

TEST_F(HotkeyTest, AClickSoundsOnlyWithSfxAndOnlyWhileVisible) {
  int sounds = 0, runs = 0;
  rt::Ref<rt::Function> before = orvexfl::Button::globalOnRelease;
  orvexfl::Button::globalOnRelease = rt::fn([&] { ++sounds; });
  for (bool sfx : {true, false}) {
    auto b = onStage(rt::make<ItemButton>(rt::Ref<rt::Object>(player), rt::String(), rt::fn([&] { ++runs; }), false, sfx));
    b->action();
    b->set_visible(false);
    b->action();
  }
  orvexfl::Button::globalOnRelease = before;
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(sounds, 1);
}

TEST_F(HotkeyTest, AnOpeningWindowLetsGoOfAHeldActionAndLeavingTheStageToo) {
  auto b = onStage(rt::make<ItemButton>(rt::Ref<rt::Object>(player), rt::String("hotkey1"), nullptr, false, false));
  ASSERT_TRUE(b->onPress);
  (*b->onPress)();
  openWindow();
  EXPECT_EQ(releases, std::vector<std::string>{"hotkey1"});
  (*b->onPress)();
  orvexfl::OrvexFL::remove(b);
  EXPECT_EQ(releases.size(), 2u);
  // An action without a key: no press, the release still goes out (code -1).
  auto none = onStage(rt::make<ItemButton>(rt::Ref<rt::Object>(player), rt::String("no_such_action"), nullptr));
  EXPECT_FALSE(none->onPress);
  EXPECT_TRUE(none->onRelease);
}

TEST_F(HotkeyTest, PlacesOfHotkeysAndEquipmentButtons) {
  auto at = [&](const rt::Ref<platform::display::DisplayObject>& d) { return std::make_pair(d->get_x(), d->get_y()); };
  rt::Ref<Hotkey> two = hotkey(2), six = hotkey(6);
  EXPECT_EQ(six->get_x(), 196);
  EXPECT_EQ(six->get_y(), two->get_y() - 16);
  auto five = rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("weapon"), rt::String(), 5);
  EXPECT_EQ(at(five), std::make_pair(240.0, 68.0));
  auto one = rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("weapon"), rt::String(), 1);
  EXPECT_EQ(one->get_x(), 130);
  // The lower numbers stand on the hotkeys' lower row, lifted as it is.
  EXPECT_EQ(one->get_y(), two->get_y());
  EXPECT_LE(one->get_y() + (22 + 16) * 0.5, orvexfl::Application::instance->container->getHeight());
  mining::Main::TOUCHSCREEN = true;
  auto touch = rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("weapon"), rt::String(), 1);
  EXPECT_EQ(touch->get_x(), 202);
  EXPECT_EQ(touch->get_y(), two->get_y());
}

// The dark plate under a count holds it with room at both ends: 15 wide for
// one digit, as wide as it needs with as much room at its right as at its
// left for more, and back to 15 for one again.
TEST_F(HotkeyTest, TheCountPlateHoldsTheCount) {
  rt::Ref<Hotkey> b = hotkey(0);
  player->setHotkey(0, def("field_arrow")->asItem());
  auto plate = [&] { return b->darken->getBounds(rt::Ref<platform::display::DisplayObject>(b)); };
  for (int32_t carried : {1, 25, 400, 1}) {
    give("field_arrow", carried - player->inventory->getItemCount(def("field_arrow")));
    rt::Ref<platform::geom::Rectangle> p = plate(), t = b->getChildAt(b->get_numChildren() - 1)->getBounds(rt::Ref<platform::display::DisplayObject>(b));
    SCOPED_TRACE(b->countText().std());
    // The plate ends by where the next slot's key cap begins (one step, in
    // the half-size button's units): a three-digit count moves left, over
    // the icon's corner, to end there.
    const double end = Hotkey::SLOT_STEP * 2 + b->keyButton->get_x() + b->keyButton->tx - Hotkey::SMALL_CAP / 2;
    if (carried < 100) {
      EXPECT_EQ(p->x, 32);
      EXPECT_LE(p->x + p->width, end);
    } else {
      EXPECT_LT(p->x, 32);
      EXPECT_DOUBLE_EQ(p->x + p->width, end);
    }
    EXPECT_GE(p->width, 15);
    const double left = t->x - p->x, right = p->x + p->width - (t->x + t->width);
    EXPECT_GT(left, 0);
    if (carried == 1) {
      EXPECT_EQ(p->width, 15);
      EXPECT_GE(right, left);
    } else {
      EXPECT_DOUBLE_EQ(right, left);
    }
  }
}

TEST_F(HotkeyTest, EquipmentButtonsShowTheirSlotAndAShieldWithoutUseSelectsEquipment) {
  mining::ui::EquipmentWindow::used = rt::make<rt::Array<rt::Dynamic>>();
  auto weapon = onStage(rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("weapon"), rt::String(), 1));
  auto shield =
      onStage(rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("shield"), rt::String("defend"), 2));
  auto unknown = onStage(rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("cape"), rt::String(), 3));
  EXPECT_FALSE(weapon->get_visible());
  EXPECT_FALSE(unknown->get_visible() && unknown->item);
  wear("hunting_bow");
  ASSERT_TRUE(weapon->item);
  EXPECT_TRUE(weapon->get_visible());
  EXPECT_EQ(weapon->item->info.get(), def("hunting_bow").get());
  // The spiked shield has no "use" attribute: no key hint, the worn item,
  // and the click selects equipment instead of working "defend".
  EXPECT_TRUE(shield->keyShown() || !shield->get_visible());
  wear("spiked_shield");
  EXPECT_FALSE(shield->keyShown());
  ASSERT_TRUE(shield->item);
  EXPECT_EQ(shield->item->info.get(), def("spiked_shield").get());
  mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  shield->action();
  EXPECT_EQ(mining::ui::EquipmentWindow::used->length(), 1);
  EXPECT_TRUE(releases.empty());
  // Without a use the shield's slot opens its item choice; put it away.
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  orvexfl::OrvexFL::remove(mining::ui::ItemList::opened->get(0));
  mining::ui::ItemList::opened = nullptr;
  // Pressed, then a window opens: the action is let go, nothing selected.
  ASSERT_TRUE(shield->onPress);
  (*shield->onPress)();
  openWindow();
  EXPECT_EQ(releases, std::vector<std::string>{"defend"});
  EXPECT_EQ(mining::ui::EquipmentWindow::used->length(), 1);
  // Unequipped: hidden.
  player->equipment->unequip(rt::String("weapon"), rt::Dynamic(player));
  EXPECT_FALSE(weapon->get_visible());
}

TEST_F(HotkeyTest, SelectingWornEquipmentRunsItsFirstAbilityElseItsFirstAction) {
  mining::ui::EquipmentWindow::used = rt::make<rt::Array<rt::Dynamic>>();
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='jet_shield' slot='shield' defense='1'>"
                                       "<ability id='dash' hotkey='2'/><ability id='hover' hotkey='3'/></item>")),
      rt::String("data/core/")));
  auto shield = onStage(rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("shield"), rt::String(), 2));
  auto weapon = onStage(rt::make<EquipmentButton>(rt::Ref<rt::Object>(player), rt::String("weapon"), rt::String(), 1));
  wear("jet_shield");
  wear("hunting_bow");
  auto* eq = dynamic_cast<mining::item::Equipment*>(def("jet_shield").get());
  ASSERT_TRUE(eq && eq->abilities && eq->abilities->length() == 2);
  shield->action();
  weapon->action();
  // The ability listed first ran once, for the player; the bow has none: its first action.
  int32_t runs = 0;
  for (const auto& a : eq->abilities->items()) runs += a->runs;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(eq->abilities->get(0)->runs, 1);
  EXPECT_EQ(eq->abilities->get(0)->lastPlayer.lock().get(), player.get());
  ASSERT_EQ(mining::ui::EquipmentWindow::used->length(), 1);
  EXPECT_EQ(mining::ui::EquipmentWindow::used->get(0).as<rt::Array<rt::Dynamic>>()->get(1).toString(),
            rt::String("weapon"));
}

TEST_F(HotkeyTest, ARebuiltHudWithItsItemPartsLeavesNothingAliveOnceDropped) {
  // Hotkeys with an item and an outfit, a worn bow and shield (so both
  // projectile displays and equipment buttons listen), arrows to count.
  give("field_arrow", 20);
  player->setHotkey(0, def("field_arrow")->asItem());
  player->_setHotkey(1, rt::String("hunting_bow&spiked_shield"));
  wear("hunting_bow");
  wear("spiked_shield");
  auto cycle = [&] {
    auto hud = rt::make<mining::ui::PlayerGUI>(rt::Ref<rt::Object>(player));
    hud->init();
    EXPECT_TRUE(hud->projectiles && hud->projectiles_offhand && hud->inventory && hud->equipb);
    EXPECT_TRUE(hud->projectiles->get_stage());
    give("field_arrow", 1);  // every listener hears something
    frames(12);
    hud->destroy();
    hud->init();
    frames(2);
    hud->destroy();
  };
  // The first rounds let caches and lazily made services settle.
  testsupport::expectNoLiveGrowth(cycle, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
