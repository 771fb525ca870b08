// The meadow guide of the core data on the running game's stage, operated by
// the local player: its script greets in a dialogue box spoken by the
// player, then offers its menu (one repeated choice over a script list among
// the entries). Each entry is answered as the player would (controller
// actions, stage keys, the widgets' own answer methods where a field is
// typed into) and the script must go on exactly once after each answer: the
// counters it keeps in the player's variables grow by one, the after-menu
// step runs once, and answering again or stepping more frames changes
// nothing. The smelter entry opens the homestead furnace's queue, which
// advances while the window holds the single-player world, and refuels it
// through its fuel recipe; the farm entry's prompt opens the farmstead's
// window, whose harvest moves the ripe crop into the storehouse without
// making or losing any; the trick places a lantern, tweens it, pans the
// camera to it and back and takes it away. Afterwards none of the windows,
// boxes and staged objects is left alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "mining/MyController.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/CountPrompt.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/world/BasicObject.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::ui::Choice;
using mining::ui::DialogueBox;

// The menu's entries in order: the repeated choice makes two of one element.
const std::vector<std::string> kEntries = {"smelt", "ask_count", "ask_name", "farm", "scene", "leave"};

class EventScriptsEndToEndTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    logged().clear();
    oldTrace = rt::Trace::setFunction(&capture);
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "recipes.xml");
    minetest::loadCoreDefsWithSounds(loaders, "stations.xml");
    for (const char* f : {"crops.xml", "farms.xml", "meadow_guide.xml"}) minetest::loadCoreDefs(loaders, f);
    structuretest::loadTiles("stations.png", "stations.xml", 32, 32);
    structuretest::loadTiles("farm_tiles.png", "farm_tiles.xml", 64, 48);
    structuretest::loadTiles("crop_tiles.png", "crop_tiles.xml", 16, 32);
    structuretest::loadTiles("placed_tiles.png", "placed_tiles.xml", 16, 32);
    playertest::loadCoreTexts("meadow_guide.xml");
    if (!controls::Controller::instance)
      controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
    DialogueBox::open = rt::make<rt::Array<rt::Ref<DialogueBox>>>();
    Choice::open = rt::make<rt::Array<rt::Ref<Choice>>>();
    orvexfl::RevealText::TEXT_SPEED = 4;
    mining::ui::SmeltWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::SmeltWindow>>>();
    mining::ui::FarmWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::FarmWindow>>>();
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
    mining::item::CropSlot::clock = rt::fn([]() { return 12.0; });
    mining::structure::FarmBase::random = random.function();
    mining::item::FarmInfo::random = mining::structure::FarmBase::random;
    // Open air over a ground row, 40 columns; the miner stands at column 2,
    // on the guide.
    const std::string air(40, ' '), ground(40, '#');
    enter(ascii_area::AsciiArea{{air, air, air, ground}}, 2, 2);
    auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    members->push(rt::make<mining::item::Inventory>());
    me->storehouseInventory = rt::make<mining::item::CompoundInventory>(members);
    guide = rt::as<mining::world::BasicObject>(
        mining::world::ObjectInfo::get(rt::String("meadow_guide"))->create(rt::Dynamic(2 * 16), rt::Dynamic(2 * 16)));
    ASSERT_TRUE(guide);
    area->addObject(guide);
    me->onPositionChanged();
    ASSERT_EQ(me->object.get(), guide.get()) << "the guide is the player's action object";
  }
  void TearDown() override {
    if (area && guide) area->removeObject(guide);
    guide = nullptr;
    mining::item::FarmInfo::random = nullptr;
    mining::structure::FarmBase::random = nullptr;
    mining::item::CropSlot::clock = nullptr;
    mining::ui::TextInput::opened = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::FarmWindow::opened = nullptr;
    mining::ui::SmeltWindow::shown = nullptr;
    Choice::open = nullptr;
    DialogueBox::open = nullptr;
    PlayerControlFixture::TearDown();
    controller = nullptr;
    rt::Trace::setFunction(oldTrace);
  }

  // Every line the game logs while the test runs.
  static std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) { logged().push_back(v.toString().std()); }
  static bool loggedAny(const char* part) {
    for (const std::string& l : logged())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  static void press(const char* action) {
    controls::Controller::instance->press(rt::String(action), -1);
    controls::Controller::instance->release(rt::String(action), -1);
  }
  static void stage(int n = 1) { minetest::MainFixture::frame(n); }
  template <typename F>
  static bool framesUntil(F done, int limit = 400) {
    for (int i = 0; i < limit && !done(); ++i) stage();
    return done();
  }
  static bool onStage(const rt::Ref<platform::display::DisplayObject>& d) { return d && d->get_stage(); }
  // The last child of class T on layer n of the game's window container.
  template <class T>
  static rt::Ref<T> lastOn(int n) {
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    if (!box || box->get_numChildren() <= n) return nullptr;
    auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(n));
    for (int32_t i = layer ? layer->get_numChildren() - 1 : -1; i >= 0; --i)
      if (auto t = rt::as<T>(layer->getChildAt(i))) return t;
    return nullptr;
  }
  // The fuel gauges among the window's children.
  static int32_t gauges(const rt::Ref<platform::display::DisplayObjectContainer>& window) {
    int32_t n = 0;
    for (int32_t i = 0; i < window->get_numChildren(); ++i) n += rt::as<mining::ui::Fuel>(window->getChildAt(i)) != nullptr;
    return n;
  }
  int32_t var(const char* name) { return me->getVar(rt::String(name)); }
  // Lets the box slide in and type its line out, then closes it with the
  // controller's select.
  static void closeByController(const rt::Ref<DialogueBox>& box) {
    ASSERT_TRUE(framesUntil([&] {
      return box->text->lines && box->text->get_revealed()->get_numChildren() >= box->text->lines->length();
    }));
    stage(2);
    press("select");
    ASSERT_TRUE(framesUntil([&] { return !box->get_parent(); }));
  }

  // Operates the guide with the action key, reads the greeting to its end,
  // closes it with the controller and moves the menu's focus to `entry`
  // (the menu's own dialogue stays open above it), then selects it. The
  // greeting and the menu are kept in `spoken` and `asked`.
  void greetAndChoose(const std::string& entry) {
    orvexfl::TouchAdapter::__is_action_key = true;
    me->onSelect();
    orvexfl::TouchAdapter::__is_action_key = false;
    ASSERT_EQ(DialogueBox::open->length(), 1) << "the greeting";
    rt::Ref<DialogueBox> box = DialogueBox::open->get(0);
    spoken = box;
    EXPECT_EQ(box->speaker.as<mining::Player>().get(), me.get()) << "the player speaks the greeting";
    EXPECT_NE(box->markup.std().find("meadow's guide"), std::string::npos) << box->markup.std();
    EXPECT_EQ(Choice::open->length(), 0) << "the menu waits for the greeting";
    ASSERT_NO_FATAL_FAILURE(closeByController(box));
    ASSERT_TRUE(framesUntil([&] { return Choice::open->length() > 0; })) << "the menu follows the greeting";
    EXPECT_FALSE(box->get_parent());
    rt::Ref<Choice> menu = Choice::open->get(Choice::open->length() - 1);
    asked = menu;
    ASSERT_EQ(DialogueBox::open->length(), 1) << "the menu's own line, the greeting gone";
    offer = DialogueBox::open->get(0);
    EXPECT_NE(offer.lock().get(), box.get());
    stage(12);
    ASSERT_TRUE(onStage(menu));
    ASSERT_TRUE(menu->functionMap);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < menu->ids->length(); ++i) rows.push_back(menu->ids->get(i).toString().std());
    EXPECT_EQ(rows, kEntries);
    EXPECT_EQ(menu->selectedId().std(), kEntries[0]) << "the first row has the focus";
    for (int i = 0; i < 8 && menu->selectedId().std() != entry; ++i) press("down");
    ASSERT_EQ(menu->selectedId().std(), entry);
    EXPECT_EQ(var("guide_talks"), talks) << "nothing goes on before the answer";
    press("select");
    ASSERT_TRUE(framesUntil([&] { return !menu->get_parent(); }));
    // The menu's line slides out; its closing runs the entry.
    rt::Ref<DialogueBox> line = offer.lock();
    ASSERT_TRUE(line);
    ASSERT_TRUE(framesUntil([&] { return !line->get_parent(); }));
    stage(2);
  }
  // The after-menu step ran once more than before this operate.
  void expectMenuDone() {
    stage(30);
    EXPECT_EQ(var("guide_talks"), talks + 1);
    ++talks;
  }
  // Everything the script showed is gone once it is done.
  void expectNothingLeft(std::initializer_list<rt::WeakRef<rt::Object>> more = {}) {
    DialogueBox::open = nullptr;
    Choice::open = nullptr;
    mining::ui::SmeltWindow::shown = nullptr;
    mining::ui::FarmWindow::opened = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    mining::ui::TextInput::opened = nullptr;
    orvexfl::DeveloperConsole::clear();
    stage(3);
    rt::collectCycles();
    EXPECT_FALSE(spoken.lock()) << "the greeting";
    EXPECT_FALSE(offer.lock()) << "the menu's line";
    EXPECT_FALSE(asked.lock()) << "the menu";
    int k = 0;
    for (const auto& w : more) EXPECT_FALSE(w.lock()) << "window " << k++;
  }

  template <class T>
  rt::Ref<T> place(const char* id, int32_t x) {
    rt::Ref<mining::structure::StructureInfo> info = mining::structure::StructureInfo::getStructure(rt::String(id));
    EXPECT_TRUE(info) << id;
    if (!info) return nullptr;
    return rt::as<T>(area->addStructure(info->create(x, 32), me));
  }
  void give(const char* id, int32_t n) {
    me->inventory->addItemCount(mining::item::ItemInfo::_get(rt::String(id)), n);
  }
  int32_t held(const char* id) { return me->inventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id))); }
  int32_t stored(const char* id) {
    return me->storehouseInventory->getItemCount(mining::item::ItemInfo::_get(rt::String(id)));
  }

  rt::TraceFn oldTrace = nullptr;
  rt::Ref<controls::Controller> controller;
  structuretest::ScriptedRandom random;
  rt::Ref<mining::world::BasicObject> guide;
  rt::WeakRef<DialogueBox> spoken, offer;
  rt::WeakRef<Choice> asked;
  int32_t talks = 0;
};

TEST_F(EventScriptsEndToEndTest, TheCountAndTheNameEntriesOfTheRepeatedChoiceGoOnOnceAfterTheirAnswers) {
  auto furnace = place<mining::structure::Smelter>("furnace", 128);
  ASSERT_TRUE(furnace);
  rt::WeakRef<rt::Object> countWindow, nameWindow, greeting;
  {
    // The count: set in the spinner, confirmed with Enter on the stage.
    ASSERT_NO_FATAL_FAILURE(greetAndChoose("ask_count"));
    auto count = lastOn<mining::ui::CountPrompt>(2);
    ASSERT_TRUE(count) << "the count prompt";
    countWindow = count;
    stage(12);
    EXPECT_EQ(count->spinner->value, 3) << "the script's starting number";
    EXPECT_EQ(gauges(count), 1) << "the furnace's gauge beside the prompt";
    EXPECT_EQ(var("guide_count"), 0);
    // The spinner's own setter, then Enter on the stage's keyboard.
    count->spinner->setValue(7);
    keyDown(13);
    keyUp(13);
    ASSERT_TRUE(framesUntil([&] { return !count->get_parent(); }));
    EXPECT_EQ(var("guide_count"), 7);
    count->confirm();  // a second answer after closing reaches nothing
    expectMenuDone();
    EXPECT_EQ(var("guide_count"), 7);
  }
  {
    // The name: the text prompt's own answer, then the guide's greeting
    // with it, closed by the controller. The answer is stored by the
    // prompt's children and read by the script after the prompt: the two
    // runs share their variables.
    ASSERT_NO_FATAL_FAILURE(greetAndChoose("ask_name"));
    ASSERT_EQ(mining::ui::TextInput::opened->length(), 1) << "the text prompt";
    rt::Ref<mining::ui::TextInput> input = mining::ui::TextInput::opened->get(0);
    nameWindow = input;
    stage(12);
    EXPECT_EQ(input->value().std(), "Miner");
    input->confirm(rt::String("Ada"));
    input->confirm(rt::String("Bea"));  // once only
    ASSERT_TRUE(framesUntil([&] { return !input->get_parent(); }));
    ASSERT_TRUE(framesUntil([&] {
      return DialogueBox::open->length() > 0 &&
             DialogueBox::open->get(DialogueBox::open->length() - 1)->markup.std() == "Well met, Ada!";
    })) << "the guide greets the name";
    rt::Ref<DialogueBox> box = DialogueBox::open->get(DialogueBox::open->length() - 1);
    greeting = box;
    EXPECT_EQ(var("guide_talks"), talks) << "the greeting waits";
    ASSERT_NO_FATAL_FAILURE(closeByController(box));
    expectMenuDone();
  }
  EXPECT_EQ(var("guide_smelted"), 0);
  EXPECT_EQ(var("guide_farm"), 0);
  area->removeStructure(furnace);
  furnace = nullptr;
  EXPECT_FALSE(loggedAny("Error")) << (logged().empty() ? "" : logged().back());
  expectNothingLeft({countWindow, nameWindow, greeting});
}

TEST_F(EventScriptsEndToEndTest, TheSmelterEntryRefuelsTheFurnaceAndItsQueueAdvancesWhileTheWindowHoldsTheWorld) {
  auto furnace = place<mining::structure::Smelter>("furnace", 128);
  ASSERT_TRUE(furnace && furnace->queue);
  give("coal", 6);
  give("copper_ore", 10);
  rt::WeakRef<rt::Object> smelter, fuelPrompt, countPrompt;
  {
    ASSERT_NO_FATAL_FAILURE(greetAndChoose("smelt"));
    ASSERT_EQ(mining::ui::SmeltWindow::shown->length(), 1) << "the smelter window";
    rt::Ref<mining::ui::SmeltWindow> window = mining::ui::SmeltWindow::shown->get(0);
    smelter = window;
    EXPECT_EQ(window->queue().get(), furnace->queue.get()) << "the furnace's own queue";
    EXPECT_EQ(lastOn<mining::ui::SmeltWindow>(2).get(), window.get());
    stage(12);
    ASSERT_TRUE(onStage(window));
    EXPECT_EQ(gauges(window), 1) << "its own gauge under the queue";

    // The fuel recipe feeds the furnace: four coal of six.
    window->onSelect(rt::Dynamic(mining::item::Recipe::get(rt::String("burn_coal"))));
    ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
    rt::Ref<mining::ui::ItemCountPrompt> fuel = mining::ui::ItemCountPrompt::opened->get(0);
    fuelPrompt = fuel;
    stage(12);
    fuel->choose(4);
    ASSERT_TRUE(framesUntil([&] { return !fuel->get_parent(); }));
    EXPECT_EQ(held("coal"), 2);
    EXPECT_EQ(furnace->fuel, 100);

    // Two bars queued, paid at once from the inventory.
    rt::Ref<mining::item::Recipe> bar = mining::item::Recipe::get(rt::String("copper_bar"));
    ASSERT_TRUE(bar);
    const int32_t ore = held("copper_ore");
    window->onSelect(rt::Dynamic(bar));
    ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 2);
    rt::Ref<mining::ui::ItemCountPrompt> count = mining::ui::ItemCountPrompt::opened->get(1);
    countPrompt = count;
    stage(12);
    count->choose(2);
    ASSERT_TRUE(framesUntil([&] { return !count->get_parent(); }));
    EXPECT_LT(held("copper_ore"), ore);
    // One run works, the other waits.
    EXPECT_TRUE(furnace->queue->current);
    EXPECT_EQ(furnace->queue->getCount(bar, false), 1);

    // The window holds the single-player world, and the queue still works
    // on: its frames advance it until the first bar is done.
    EXPECT_EQ(var("guide_smelted"), 0) << "the script waits for the window";
    EXPECT_GT(orvexfl::WindowCount::window_ct, 0) << "a modal window holds the world";
    ASSERT_TRUE(framesUntil([&] { return furnace->queue->getCount(bar, true) >= 1; }, 4000));
    EXPECT_LT(furnace->fuel, 100) << "the bar burnt fuel";
    EXPECT_EQ(var("guide_smelted"), 0);

    // The cancel action closes the window; the script goes on once.
    press("cancel");
    ASSERT_TRUE(framesUntil([&] { return !window->get_parent(); }));
    stage(2);
    EXPECT_EQ(var("guide_smelted"), 1);
    window->close();
    expectMenuDone();
    EXPECT_EQ(var("guide_smelted"), 1);
  }
  EXPECT_FALSE(loggedAny("Error")) << (logged().empty() ? "" : logged().back());
  area->removeStructure(furnace);
  furnace = nullptr;
  expectNothingLeft({smelter, fuelPrompt, countPrompt});
}

TEST_F(EventScriptsEndToEndTest, TheFarmEntrysPromptOpensTheFarmsteadWhoseHarvestMovesEveryRipeCropOnce) {
  auto farm = place<mining::structure::Farm>("farmstead", 192);
  auto crop = rt::as<mining::item::CropInfo>(mining::structure::StructureInfo::get(rt::String("wheat")));
  ASSERT_TRUE(farm && crop);
  auto wheat = rt::as<mining::structure::Crop>(crop->build(me, area, 272, 32, nullptr, nullptr));
  ASSERT_TRUE(wheat);
  for (int ticks = 0; ticks < 20000 && !farm->canHarvest(); ++ticks)
    area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 10.0));
  ASSERT_TRUE(farm->canHarvest()) << "the wheat ripened";
  rt::WeakRef<rt::Object> prompt, farmWindow;
  {
    ASSERT_NO_FATAL_FAILURE(greetAndChoose("farm"));
    auto ask = lastOn<mining::ui::Prompt>(2);
    ASSERT_TRUE(ask) << "the yes-or-no prompt";
    prompt = ask;
    stage(12);
    EXPECT_EQ(mining::ui::FarmWindow::opened->length(), 0) << "nothing before the answer";
    ask->accept();
    ASSERT_TRUE(framesUntil([&] { return !ask->get_parent(); }));
    ASSERT_EQ(mining::ui::FarmWindow::opened->length(), 1) << "yes opens the farmstead";
    rt::Ref<mining::ui::FarmWindow> window = mining::ui::FarmWindow::opened->get(0);
    farmWindow = window;
    EXPECT_EQ(var("guide_farm"), 1);
    // The farm window does not hold the script: the menu is done.
    expectMenuDone();
    ASSERT_TRUE(onStage(window));

    // The harvest-all row: what leaves the field arrives in the storehouse,
    // nothing more; a second harvest finds nothing ripe and changes nothing.
    const int32_t before = stored("wheat") + held("wheat");
    random.queue({0.99});
    const int32_t harvested = window->collectAll();
    EXPECT_GT(harvested, 0);
    EXPECT_EQ(stored("wheat") + held("wheat"), before + harvested);
    EXPECT_FALSE(farm->canHarvest());
    EXPECT_EQ(window->collectAll(), 0);
    EXPECT_EQ(stored("wheat") + held("wheat"), before + harvested);
    window->close();
    ASSERT_TRUE(framesUntil([&] { return !window->get_parent(); }));
    EXPECT_EQ(var("guide_talks"), talks) << "closing the farm resumes nothing";
  }
  area->removeStructure(wheat);
  area->removeStructure(farm);
  wheat = nullptr;
  farm = nullptr;
  expectNothingLeft({prompt, farmWindow});
}

TEST_F(EventScriptsEndToEndTest, TheTrickPlacesALanternTweensItPansToItAndBackAndTakesItAway) {
  const double startX = camera->get_x(), startY = camera->get_y();
  rt::WeakRef<rt::Object> lantern;
  {
    ASSERT_NO_FATAL_FAILURE(greetAndChoose("scene"));
    auto placed = area->getObjectsById(rt::String("meadow_guide_lantern"));
    ASSERT_TRUE(placed && placed->length() == 1) << "the lantern is placed";
    rt::Ref<mining::world::Object> light = placed->get(0);
    lantern = light;
    EXPECT_EQ(light->xPos, 5 * 16);
    auto sprite = rt::as<lerps::LerpSpriteBase>(light->renderer);
    ASSERT_TRUE(sprite);
    const double y0 = sprite->get_y();
    // The tween (half a second) holds the script; the pans follow it.
    stage(10);
    EXPECT_LT(sprite->get_alpha(), 1.0);
    EXPECT_EQ(var("guide_scenes"), 0);
    // A tile up over the tween (y0 was read a frame into it).
    ASSERT_TRUE(framesUntil([&] { return sprite->get_y() <= y0 - 14; }, 200));
    stage(10);
    EXPECT_NEAR(sprite->get_y(), y0 - 16, 1.5);
    bool panned = false;
    ASSERT_TRUE(framesUntil([&] {
      panned = panned || camera->get_x() != startX || camera->get_y() != startY;
      return var("guide_scenes") > 0;
    }, 600));
    EXPECT_TRUE(panned) << "the camera moved to the lantern";
    EXPECT_EQ(var("guide_scenes"), 1);
    EXPECT_EQ(area->getObjectsById(rt::String("meadow_guide_lantern"))->length(), 0) << "the lantern is gone";
    expectMenuDone();
    EXPECT_EQ(var("guide_scenes"), 1);
  }
  EXPECT_FALSE(loggedAny("Error")) << (logged().empty() ? "" : logged().back());
  // The lantern's going plays out on the stage first.
  stage(300);
  expectNothingLeft({lantern});
}

TEST_F(EventScriptsEndToEndTest, LeavingOrCancellingTheMenuGoesOnOnceWithoutAnyEntry) {
  ASSERT_NO_FATAL_FAILURE(greetAndChoose("leave"));
  expectMenuDone();
  // The cancel action on the closeable menu runs no entry either.
  orvexfl::TouchAdapter::__is_action_key = true;
  me->onSelect();
  orvexfl::TouchAdapter::__is_action_key = false;
  ASSERT_EQ(DialogueBox::open->length(), 1) << "the greeting alone";
  rt::Ref<DialogueBox> box = DialogueBox::open->get(0);
  ASSERT_NO_FATAL_FAILURE(closeByController(box));
  ASSERT_TRUE(framesUntil([&] { return Choice::open->length() > 0; }));
  rt::Ref<Choice> menu = Choice::open->get(Choice::open->length() - 1);
  stage(12);
  press("cancel");
  ASSERT_TRUE(framesUntil([&] { return !menu->get_parent(); }));
  expectMenuDone();
  for (const char* v : {"guide_smelted", "guide_count", "guide_farm", "guide_scenes"}) EXPECT_EQ(var(v), 0) << v;
  rt::WeakRef<rt::Object> weakBox, weakMenu;
  weakBox = box;
  weakMenu = menu;
  box = nullptr;
  menu = nullptr;
  expectNothingLeft({weakBox, weakMenu});
}

}  // namespace
