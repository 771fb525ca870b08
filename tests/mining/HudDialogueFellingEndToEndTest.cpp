// A local player's play in a small area over the core data, on the running
// game's stage: entering the area makes the player's HUD the current one with
// its parts on the stage; operating the whispering stone runs its event
// script, whose dialogue types out with the icons of the items it names and
// then asks its question as a choice list that the controller's actions move
// through and choose from, and the chosen option sets the player's flag; an
// oak felled by the player shows its death copy in its place and its planks
// hop into the inventory. Afterwards none of the windows, copies and loot
// sprites is left alive.
#include <gtest/gtest.h>

#include <string>

#include "controls/Controller.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/LootHandler.hpp"
#include "mining/MyController.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/MyRevealText.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "mining/world/BasicObject.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/Tree.hpp"
#include "orvexfl/RevealText.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::renderer::CollectLoot;
using mining::ui::Choice;
using mining::ui::DialogueBox;

class HudDialogueFellingEndToEndTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    for (const char* f : {"crops.xml", "plants.xml", "objects.xml"}) minetest::loadCoreDefsWithSounds(loaders, f);
    for (const char* f : {"crops.xml", "whisper_stone.xml"}) playertest::loadCoreTexts(f);
    if (!controls::Controller::instance)
      controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    DialogueBox::open = rt::make<rt::Array<rt::Ref<DialogueBox>>>();
    Choice::open = rt::make<rt::Array<rt::Ref<Choice>>>();
    CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    orvexfl::RevealText::TEXT_SPEED = 4;
    // The oak's loot and harvest: the lowest draws every run.
    mining::LootHandler::random = rt::fn([]() { return rt::Dynamic(0.0); });
    mining::world::BushInfo::random = mining::LootHandler::random;
    // Open air over a ground row; the miner stands at column 2.
    enter(ascii_area::AsciiArea{{"            ", "            ", "            ", "############"}}, 2, 2);
  }
  void TearDown() override {
    mining::world::BushInfo::random = nullptr;
    mining::LootHandler::random = nullptr;
    CollectLoot::kills = nullptr;
    Choice::open = nullptr;
    DialogueBox::open = nullptr;
    PlayerControlFixture::TearDown();
    controller = nullptr;
  }
  static void press(const char* action) {
    controls::Controller::instance->press(rt::String(action), -1);
    controls::Controller::instance->release(rt::String(action), -1);
  }
  // Stage frames of the running game (20 ms each).
  static void stage(int n = 1) { minetest::MainFixture::frame(n); }
  // Stage frames until `done` holds (false after `limit`).
  template <typename F>
  static bool framesUntil(F done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) stage();
    return done();
  }
  static bool onStage(const rt::Ref<platform::display::DisplayObject>& d) { return d && d->get_stage(); }

  rt::Ref<controls::Controller> controller;
};

TEST_F(HudDialogueFellingEndToEndTest, TheHudShowsTheStoneSpeaksAndAsksAndAFelledOaksPlanksHopIn) {
  // The HUD: the player's own, current, with its parts on the stage.
  auto hud = rt::as<mining::ui::PlayerGUI>(me->gui);
  ASSERT_TRUE(hud);
  EXPECT_EQ(mining::ui::GUI::instance.get(), hud.get());
  ASSERT_TRUE(hud->elements);
  ASSERT_GT(hud->elements->length(), 0);
  for (int32_t i = 0; i < hud->elements->length(); ++i) EXPECT_TRUE(onStage(hud->elements->get(i))) << i;
  EXPECT_TRUE(onStage(hud->bars)) << "the status bars";

  rt::WeakRef<DialogueBox> spoken;
  rt::WeakRef<Choice> asked;
  rt::WeakRef<lerps::LerpSpriteBase> copy;
  rt::WeakRef<platform::display::DisplayObject> hops;
  {
    // The stone where the miner stands; the action key operates it.
    auto stone = rt::as<mining::world::BasicObject>(
        mining::world::ObjectInfo::get(rt::String("whisper_stone"))->create(rt::Dynamic(2 * 16), rt::Dynamic(2 * 16)));
    ASSERT_TRUE(stone);
    area->addObject(stone);
    me->onPositionChanged();
    ASSERT_EQ(me->object.get(), stone.get()) << "the stone is the player's action object";
    me->onSelect();

    // The dialogue types out (not at once) with the icons of its three items.
    ASSERT_EQ(DialogueBox::open->length(), 1);
    rt::Ref<DialogueBox> box = DialogueBox::open->get(0);
    spoken = box;
    EXPECT_NE(box->text->markup.std().find("[item=wheat]"), std::string::npos);
    ASSERT_TRUE(box->text->lines && box->text->lines->length() > 0);
    stage();
    const int32_t lines = box->text->lines->length();
    EXPECT_LT(box->text->get_revealed()->get_numChildren(), lines) << "still typing";
    ASSERT_TRUE(framesUntil([&] { return box->text->get_revealed()->get_numChildren() >= lines; }));
    ASSERT_TRUE(mining::ui::MyFormattedText::iconMap);
    for (const char* id : {"wheat", "pumpkin", "moon_petal"})
      EXPECT_TRUE(mining::ui::MyFormattedText::iconMap->exists(rt::String(id))) << id;
    EXPECT_TRUE(Choice::open->length() == 0) << "the question waits for the dialogue to close";

    // The controller's select closes it; the question follows once it has left.
    press("select");
    ASSERT_TRUE(framesUntil([&] { return Choice::open->length() > 0; }));
    EXPECT_FALSE(box->get_parent());
    rt::Ref<Choice> choice = Choice::open->get(0);
    asked = choice;
    stage(12);
    EXPECT_TRUE(onStage(choice));
    EXPECT_EQ(choice->selectedId().std(), "leave") << "the first row has the focus";
    press("down");
    EXPECT_EQ(choice->selectedId().std(), "listen");
    EXPECT_FALSE(me->getFlag(rt::String("stone_listened")));
    press("select");
    ASSERT_TRUE(framesUntil([&] { return !choice->get_parent(); }));
    stage(2);
    EXPECT_TRUE(me->getFlag(rt::String("stone_listened")));

    // The oak to the miner's right, felled by the miner: the death copy
    // stands in its place, and the planks hop into the inventory.
    auto oak = rt::as<mining::world::Tree>(
        mining::world::ObjectInfo::get(rt::String("oak"))->create(rt::Dynamic(6 * 16), rt::Dynamic(2 * 16)));
    ASSERT_TRUE(oak);
    area->addObject(oak);
    ASSERT_TRUE(oak->isGrown());
    auto tree = rt::as<mining::renderer::TreeRenderer>(oak->getRenderer());
    ASSERT_TRUE(onStage(tree));
    const int32_t planks = me->getItemCount(rt::String("plank"));
    CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    oak->loseHealth(1000, mining::world::Object::IGNORE_ARMOR, rt::Dynamic(me));
    ASSERT_EQ(CollectLoot::kills->length(), 1);
    auto dying = CollectLoot::kills->get(0)->get("sprite").as<lerps::LerpSpriteBase>();
    ASSERT_TRUE(dying);
    copy = dying;
    EXPECT_TRUE(onStage(dying));
    EXPECT_EQ(dying->get_x(), tree->get_x());
    ASSERT_EQ(CollectLoot::collects->length(), 1);
    // What the felling dropped, counted by the stacks handed to the loot.
    int32_t dropped = 0;
    auto stacks = CollectLoot::collects->get(0)->get("items").as<rt::DynArray>();
    ASSERT_TRUE(stacks);
    for (int32_t i = 0; i < stacks->length(); ++i) {
      auto s = stacks->get(i).as<mining::item::ItemCt>();
      ASSERT_TRUE(s && s->item);
      EXPECT_EQ(s->item->id.std(), "plank");
      dropped += s->count;
    }
    EXPECT_GT(dropped, 0);
    auto loot = CollectLoot::collects->get(0)->get("loot").as<CollectLoot>();
    ASSERT_TRUE(loot && loot->holder);
    hops = loot->holder;
    CollectLoot::collects = nullptr;
    EXPECT_EQ(me->getItemCount(rt::String("plank")), planks) << "not before the hop";
    ASSERT_TRUE(framesUntil([&] { return !dying->get_parent() && !loot->holder->get_parent(); }));
    // The felling's planks, once: the death copy draws no loot of its own.
    EXPECT_EQ(me->getItemCount(rt::String("plank")), planks + dropped);
    area->removeObject(oak);
    area->removeObject(stone);
  }
  // Census: the closed windows, the death copy and the loot sprites are gone.
  CollectLoot::kills = nullptr;
  DialogueBox::open = nullptr;
  Choice::open = nullptr;
  stage(2);
  rt::collectCycles();
  EXPECT_FALSE(spoken.lock()) << "the dialogue box";
  EXPECT_FALSE(asked.lock()) << "the choice list";
  EXPECT_FALSE(copy.lock()) << "the death copy";
  EXPECT_FALSE(hops.lock()) << "the loot holder";
}

}  // namespace
