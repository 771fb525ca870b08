// The wayfinder stone of the core data: operating it offers a menu of the
// panels; each choice opens its window, and the script goes on (noting the
// choice) only once that window has closed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Reflect.hpp"

namespace {

// Runs the stone against the real core definitions and texts, so a change to that data can fail
// this test as well as a change to the code.
class WayfinderStoneTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    looks_.emplace();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"items.xml", "player_items.xml"}) minetest::loadCoreDefsWithSounds(loaders, f);
    // Window definitions are read by the mod loader itself: registered here
    // as it registers them.
    orvexfl::adv::ModHandler::windows = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
    // Window elements are stored under their id for later opening, and the remaining elements go
    // through the ordinary loaders.
    minetest::forEachCoreDef("events_panels.xml", [&](const rt::Ref<rt::Xml>& x) {
      if (x->get_nodeName() == rt::String("window"))
        orvexfl::adv::ModHandler::windows->set(x->get(rt::String("id")),
                                               rt::make<orvexfl::XmlPath>(x, rt::String("data/core/defs/")));
      else
        minetest::loadCoreDef(loaders, x);
    });
    playertest::loadCoreTexts("events_panels.xml");
    // The player starts on tile (2, 1), just above the floor row. The test places the stone on
    // that same tile.
    enter(ascii_area::AsciiArea{{"      ", "      ", "######"}}, 2, 1);
    // Menus add themselves to this static list, which is how the test gets hold of the one the
    // script opened.
    mining::ui::Choice::open = rt::make<rt::Array<rt::Ref<mining::ui::Choice>>>();
  }
  // The list and the window table are static and would outlive the test, so they are cleared
  // before the base fixture takes the game down.
  void TearDown() override {
    mining::ui::Choice::open = nullptr;
    orvexfl::adv::ModHandler::windows = nullptr;
    looks_.reset();
    PlayerControlFixture::TearDown();
  }
  // The last window on layer `n` that is no backdrop, or null.
  static rt::Ref<orvexfl::Window> windowOn(int n) {
    rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
    // A container with too few layers counts as no window.
    if (c->get_numChildren() <= n) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(n));
    // Searches from the last child down, because a layer can hold things other than windows. A
    // layer that is no container starts the loop at -1 and yields null.
    for (int32_t i = layer ? layer->get_numChildren() - 1 : -1; i >= 0; --i)
      if (auto w = rt::as<orvexfl::Window>(layer->getChildAt(i))) return w;
    return nullptr;
  }

 private:
  // Optional so that it can be created after the base SetUp and destroyed before the base
  // TearDown.
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(WayfinderStoneTest, EachChoiceOpensItsPanelAndTheScriptGoesOnWhenItCloses) {
  auto stone = rt::as<mining::world::BasicObject>(
      mining::world::ObjectInfo::get(rt::String("wayfinder_stone"))->create(rt::Dynamic(2 * 16), rt::Dynamic(1 * 16)));
  ASSERT_TRUE(stone);
  area->addObject(stone);
  // Makes the player look again at what it stands on. Without the stone in me->object, onSelect
  // would have nothing to operate.
  me->onPositionChanged();
  ASSERT_EQ(me->object.get(), stone.get());
  // option is the index in the menu, layer the container child on which the window appears, and
  // last the ending of the flag the script sets afterwards.
  struct Case {
    int option;
    const char* cls;
    int layer;
    const char* last;
  };
  for (Case c : {Case{0, "com.tamsinvoll.mining.ui.QuestLog", 2, "quests"},
                 Case{1, "com.tamsinvoll.mining.ui.MapWindow", 2, "map"},
                 Case{2, "com.tamsinvoll.mining.ui.SkillWindow", 2, "skill"},
                 Case{3, "com.tamsinvoll.mining.ui.StatsWindow", 2, "stats"},
                 Case{4, "com.tamsinvoll.mining.ui.WeightInventoryWindow", 2, "inventory"},
                 Case{5, "com.tamsinvoll.mining.ui.PlayerEquipment", 2, "equipment"},
                 Case{6, "com.tamsinvoll.mining.ui.CharacterColorWindow", 2, "looks"},
                 Case{7, "com.tamsinvoll.mining.ui.ContactList", 2, "contacts"},
                 Case{8, "com.tamsinvoll.mining.ui.XmlWindow", 3, "notice"},
                 Case{9, "com.tamsinvoll.mining.ui.Options", 2, "options"}}) {
    SCOPED_TRACE(c.cls);
    // A fresh list each round keeps this round's menu at index 0 and makes the length check exact.
    mining::ui::Choice::open = rt::make<rt::Array<rt::Ref<mining::ui::Choice>>>();
    me->onSelect();
    ASSERT_EQ(mining::ui::Choice::open->length(), 1);
    auto menu = mining::ui::Choice::open->get(0);
    // Lets the menu finish its opening animation before a choice is made. The settle after the
    // choice lets it close and the window appear.
    model_test::settle(menu);
    menu->choose(c.option);
    model_test::settle(menu);
    auto w = windowOn(c.layer);
    ASSERT_TRUE(w);
    EXPECT_EQ(rt::Reflect::className(rt::Dynamic(w)).std(), c.cls);
    const rt::String flag = rt::String("wayfinder_") + rt::String(c.last);
    EXPECT_FALSE(me->state->getFlag(flag)) << "the script waits for the window";
    model_test::settle(w);
    w->close();
    // Closing is animated too: the window leaves its parent, and the script resumes to set the
    // flag, by the end of this settle.
    model_test::settle(w);
    EXPECT_FALSE(w->get_parent());
    EXPECT_TRUE(me->state->getFlag(flag));
  }
  // The notice's function button closes it and runs its own script first.
  mining::ui::Choice::open = rt::make<rt::Array<rt::Ref<mining::ui::Choice>>>();
  // The loop has already set this flag through option 8. It is cleared so that the last check
  // proves the script resumed again.
  me->state->setFlag(rt::String("wayfinder_notice"), false);
  me->onSelect();
  auto menu = mining::ui::Choice::open->get(0);
  model_test::settle(menu);
  menu->choose(8);
  model_test::settle(menu);
  auto notice = windowOn(3);
  ASSERT_TRUE(notice);
  rt::Ref<mining::ui::TextButton> button;
  // Takes the first text button among the notice's children, and the loop stops as soon as it has
  // one.
  for (int32_t i = 0; i < notice->get_numChildren() && !button; ++i)
    button = rt::as<mining::ui::TextButton>(notice->getChildAt(i));
  ASSERT_TRUE(button);
  model_test::settle(notice);  // the notice slides in, and out again once closed
  button->press();
  model_test::settle(notice);
  EXPECT_FALSE(notice->get_parent());
  // The first flag comes from the button's own script, the second from the stone's script, which
  // continues once the notice is gone.
  EXPECT_TRUE(me->state->getFlag(rt::String("wayfinder_collected")));
  EXPECT_TRUE(me->state->getFlag(rt::String("wayfinder_notice")));
  area->removeObject(stone);
}

}  // namespace
