// Lairs: what they accept, the held animal and its slot, food, switching
// and collecting, scripts' animals, the animal row's choices, the record at
// its version gate, the sprite's animal, and the lair window (food
// answers, feeding and crafting, the watch on the housed animal, the
// animal row).

#include "mining/structure/Lair.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/LairHandler.hpp"
#include "mining/structure/LairRenderer.hpp"
#include "mining/ui/LairWindow.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ListItemRenderer.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/Fuel.hpp"
#include "runtime/ByName.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Function.hpp"
#include "platform/Lib.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"
#include "support/TraceLines.hpp"

using mining::item::Item;
using mining::item::ItemInfo;
using mining::structure::Lair;
using mining::structure::Structure;
using mining::structure::_Lair::LairRenderer;
using mining::ui::_Lair::LairWindow;
using model_test::RecordWriter;

namespace {

// A choice window that keeps what it was made with.
class RecordedChoice : public platform::display::Sprite {
 public:
  RT_CLASS(RecordedChoice)
  RecordedChoice(rt::Dynamic layer, rt::String section, rt::Ref<rt::DynArray> labels, rt::Ref<rt::DynArray> actions)
      : section(section), labels(labels), actions(actions) {
    (void)layer;
    made.push_back(rt::Ref<RecordedChoice>(this));
  }
  rt::String section;
  rt::Ref<rt::DynArray> labels;
  rt::Ref<rt::DynArray> actions;
  // The labels as shown: texts by their value, ids as they are.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < labels->length(); ++i) {
      const rt::Dynamic l = labels->get(i);
      out.push_back(l.isString() ? l.toString().std()
                                 : "text:" + rt::ByName::reflectField(l, rt::Atom("value")).toString().std());
    }
    return out;
  }
  static std::vector<rt::Ref<RecordedChoice>> made;
};
std::vector<rt::Ref<RecordedChoice>> RecordedChoice::made;

}  // namespace

RT_REGISTER(RecordedChoice, "test.lair.RecordedChoice", platform::display::Sprite)
void RecordedChoice::__reflect(rt::ClassBuilder<RecordedChoice>& b) {
  b.ctor<rt::Dynamic, rt::String, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>>();
}

namespace {

using testsupport::traceLines;
using testsupport::captureTrace;

class LairTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    traceLines().clear();
    old_ = rt::Trace::setFunction(&captureTrace);
    Structure::resetIds();
    for (const char* text :
         {"<item id='ferret' type='none' durability='10'><familiar tile='ferret_tile' animation='ferret'/></item>",
          "<item id='newt' durability='40'><familiar tile='no_such_tile' animation='newt'/></item>",
          "<item id='moth'/>", "<item id='seed'/>"})
      ItemInfo::add(rt::make<ItemInfo>(model_test::view(text)));
    Lair::choiceClass = rt::String("test.lair.RecordedChoice");
    RecordedChoice::made.clear();
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
    player = local();
  }
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    RecordedChoice::made.clear();
    player = nullptr;
    rt::Trace::setFunction(old_);
    LocalPlayerFixture::TearDown();
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : traceLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  rt::TraceFn old_ = nullptr;
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static rt::Ref<Lair> lair(const std::string& inner = "<animal id='ferret'/><animal id='newt'/>",
                            const std::string& attrs = "") {
    auto info = objects_test::structureInfo("<structure id='den' type='lair' width='32' height='32' " + attrs + ">" +
                                            inner + "</structure>");
    return rt::cast<Lair>(info->create(0, 0));
  }
  rt::Ref<Item> give(const rt::Ref<Lair>& l, const char* id, int32_t value, const char* name = nullptr) {
    l->set_animal(rt::make<Item>(def(id), value, name ? rt::String(name) : rt::String()));
    return l->get_animal();
  }
  int32_t held(const char* id, int32_t value = 0, const char* name = nullptr) {
    return player->inventory->getItemValueCount(def(id), value, name ? rt::String(name) : rt::String());
  }
  static int32_t counter(const rt::Ref<rt::EventDispatcher>& d, const char* type, int32_t* n) {
    d->addEventListener(rt::Atom(type), rt::fn([n](rt::Ref<rt::Event>) { ++*n; }));
    return 0;
  }
  rt::Ref<mining::Player> player;
};

TEST_F(LairTest, ItAcceptsTheListedAnimalsAndHasOneSlot) {
  rt::Ref<Lair> l = lair();
  EXPECT_TRUE(l->acceptAnimal(def("ferret")));
  EXPECT_TRUE(l->acceptAnimal(def("newt")));
  EXPECT_FALSE(l->acceptAnimal(def("moth")));
  EXPECT_FALSE(l->acceptAnimal(nullptr));
  EXPECT_FALSE(lair("")->acceptAnimal(def("ferret")));
  EXPECT_EQ(l->getSlot(0).get(), l->__animal.get());
  EXPECT_FALSE(l->getSlot(1));
  EXPECT_FALSE(l->getSlot(-1));
  // Every change of the slot's item is told again by the lair.
  int32_t onSlot = 0, onLair = 0;
  counter(l->__animal, "updated", &onSlot);
  counter(l, "updated", &onLair);
  rt::Ref<Item> f = give(l, "ferret", 3);
  l->set_animal(f);  // the same item again: nothing
  l->__animal->putItem(nullptr);
  EXPECT_EQ(onSlot, 2);
  EXPECT_EQ(onLair, 2);
}

TEST_F(LairTest, FoodStaysWithinTheDurability) {
  struct Case {
    const char* id;
    int32_t start, amount, expected;
  } cases[] = {{"ferret", 3, 20, 10}, {"ferret", 3, -5, 0}, {"ferret", 3, 4, 7}, {"moth", 0, 5, 0}, {"moth", 0, -5, 0}};
  rt::Ref<Lair> l = lair();
  for (const Case& c : cases) {
    rt::Ref<Item> a = give(l, c.id, c.start);
    int32_t said = 0;
    counter(a, "update_value", &said);
    l->increaseValue(rt::Dynamic(), c.amount);
    EXPECT_EQ(a->value, c.expected) << c.id << " " << c.start << " + " << c.amount;
    EXPECT_EQ(said, c.expected != c.start ? 1 : 0);
  }
  // Nothing on an empty lair; renaming follows the slot.
  l->set_animal(nullptr);
  l->increaseValue(rt::Dynamic(), 3);
  l->setName(rt::Dynamic(), rt::String("Pip"));
  rt::Ref<Item> a = give(l, "ferret", 0);
  l->setName(rt::Dynamic(), rt::String("&Pip"));
  EXPECT_EQ(a->getNameStr(), rt::String("&Pip"));
}

TEST_F(LairTest, SwitchingGivesTheOldAnimalBackFirst) {
  rt::Ref<Lair> l = lair();
  give(l, "ferret", 4, "&Old");
  player->inventory->addItems(def("newt"), 2, 5, rt::String());
  std::vector<std::string> seen;
  l->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) {
                        rt::Ref<Item> a = l->get_animal();
                        seen.push_back((a ? a->info->id.std() : "empty") + " ferrets=" +
                                        std::to_string(held("ferret", 4, "&Old")) +
                                        " newts=" + std::to_string(held("newt", 5)));
                      }));
  auto source = rt::make<mining::item::ItemParent>(player->inventory, def("newt"), 2, 5, rt::String());
  l->setItem(player, source);
  EXPECT_EQ(seen, std::vector<std::string>({"empty ferrets=1 newts=2", "newt ferrets=1 newts=1"}));
  EXPECT_EQ(l->get_animal()->value, 5);

  // A source with no units only empties the lair.
  auto none = rt::make<mining::item::ItemParent>(player->inventory, def("ferret"), 0, 4, rt::String());
  l->setItem(player, none);
  EXPECT_FALSE(l->get_animal());
  EXPECT_EQ(held("newt", 5), 2);
  EXPECT_EQ(held("ferret", 4, "&Old"), 1);
}

TEST_F(LairTest, CollectingAndDismantlingReturnTheAnimal) {
  rt::Ref<Lair> l = lair();
  l->collectAnimal(player);  // empty: nothing
  give(l, "ferret", 2);
  l->collectAnimal(player);
  EXPECT_EQ(held("ferret", 2), 1);
  EXPECT_FALSE(l->get_animal());
  give(l, "newt", 1);
  l->onDismantle(player);
  EXPECT_EQ(held("newt", 1), 1);
  give(l, "newt", 9);
  l->remove(rt::Dynamic(player));
  EXPECT_EQ(held("newt", 9), 1);
}

TEST_F(LairTest, ScriptsPutInAnimalsByFoodLevel) {
  rt::Ref<Lair> l = lair();
  l->setAnimal(rt::String("ferret"), rt::Dynamic(6), rt::String("&Rex"));
  ASSERT_TRUE(l->get_animal());
  EXPECT_EQ(l->get_animal()->value, 4);
  EXPECT_EQ(l->get_animal()->getNameStr(), rt::String("&Rex"));
  l->setAnimal(rt::String("newt"));
  EXPECT_EQ(l->get_animal()->value, 40);
  EXPECT_EQ(held("ferret", 4), 0);  // the old one is dropped, not given back
  l->setAnimal(rt::String("unicorn"));
  EXPECT_FALSE(l->get_animal());
  EXPECT_TRUE(traced("No Item found: unicorn"));
  give(l, "ferret", 0);
  l->setAnimal(rt::String(""));
  EXPECT_FALSE(l->get_animal());
}

TEST_F(LairTest, TheAnimalRowOpensThePickerOrTheChoices) {
  // Empty: the picker at once, listing every accepted definition.
  rt::Ref<Lair> l = lair(
      "<animal id='ferret'/>"
      "<familiar option='>>Pet' if='true'><set var='x' value='1'/></familiar>"
      "<familiar option='Never' if='false'/><familiar option='Number' if='1'/><familiar option='Null' if='null'/>"
      "<familiar option='Broken' if='nope('/>");
  l->selectAnimal(rt::Dynamic(), player);
  auto& lists = mining::ui::ItemList::opened;
  ASSERT_EQ(lists->length(), 1);
  rt::Ref<mining::ui::ItemList> picker = lists->get(0);
  EXPECT_TRUE(picker->showEmpty);
  EXPECT_TRUE(picker->noneText);
  EXPECT_TRUE(rt::callFunction(picker->filter, {rt::Dynamic(def("ferret"))}).toBool());
  EXPECT_FALSE(rt::callFunction(picker->filter, {rt::Dynamic(def("newt"))}).toBool());
  EXPECT_TRUE(RecordedChoice::made.empty());

  // Held: the animal's item actions, the offered options, "switch", then
  // "common.remove", all as row ids: the choice window resolves the text
  // references (">>Pet", "common.remove") and looks the others up in
  // "actions".
  give(l, "ferret", 0);
  l->selectAnimal(rt::Dynamic(), player);
  ASSERT_EQ(RecordedChoice::made.size(), 1u);
  rt::Ref<RecordedChoice> c = RecordedChoice::made[0];
  EXPECT_EQ(c->section, rt::String("actions"));
  EXPECT_EQ(c->shown(), std::vector<std::string>({">>Pet", "switch", "common.remove"}));
  ASSERT_EQ(c->actions->length(), 3);
  // Choosing "common.remove" gives the animal back.
  c->actions->get(2).as<rt::Function>()->call(rt::Args());
  EXPECT_EQ(held("ferret", 0), 1);
  EXPECT_FALSE(l->get_animal());

  // An animal with item actions lists them first.
  rt::Ref<Lair> newts = lair("<animal id='newt'/>");
  give(newts, "newt", 0);
  newts->selectAnimal(rt::Dynamic(), player);
  ASSERT_EQ(RecordedChoice::made.size(), 2u);
  EXPECT_EQ(RecordedChoice::made[1]->shown(), std::vector<std::string>({"place", "switch", "common.remove"}));

  // Only "switch": the picker at once, no choice window.
  rt::Ref<Lair> plain = lair("<animal id='ferret'/>");
  give(plain, "ferret", 0);
  plain->selectAnimal(rt::Dynamic(), player);
  EXPECT_EQ(RecordedChoice::made.size(), 2u);
  EXPECT_EQ(lists->length(), 2);

  // Shift held: the animal straight back, nothing opens.
  orvexfl::adv::AdvApp::shiftDown = true;
  plain->selectAnimal(rt::Dynamic(), player);
  EXPECT_FALSE(plain->get_animal());
  EXPECT_EQ(held("ferret", 0), 2);
  EXPECT_EQ(lists->length(), 2);
}

TEST_F(LairTest, TheRecordCarriesTheAnimalFromVersion44) {
  auto info = objects_test::structureInfo("<structure id='den' type='lair' width='32' height='32'/>");
  rt::Ref<Lair> l = rt::cast<Lair>(info->create(16, 0));
  give(l, "ferret", 3, "&Pip");
  // The record: id, x, y, then (from version 56) the payload length.
  auto record = [](int32_t version, const std::vector<uint8_t>& payload) {
    RecordWriter w;
    w.name("den");
    structuretest::i32(w, 16);
    structuretest::i32(w, 0);
    if (version >= 56) w.u16(static_cast<int>(payload.size()));
    w.bytes.insert(w.bytes.end(), payload.begin(), payload.end());
    return w;
  };
  RecordWriter animal;
  animal.name("ferret").u16(3).name("&Pip");
  EXPECT_EQ(structuretest::save(l), record(81, animal.bytes).bytes);

  for (int32_t version : {44, 55, 81}) {
    RecordWriter w = record(version, animal.bytes);
    w.end();
    auto got = structuretest::load(w, version);
    ASSERT_EQ(got.size(), 1u);
    rt::Ref<Item> a = rt::cast<Lair>(got[0])->get_animal();
    ASSERT_TRUE(a) << version;
    EXPECT_EQ(a->info.get(), def("ferret").get());
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(a->getNameStr(), rt::String("&Pip"));
  }
  // An empty lair writes the no-item form; version 43 carries no animal.
  rt::Ref<Lair> empty = rt::cast<Lair>(info->create(16, 0));
  EXPECT_EQ(structuretest::save(empty), record(81, {0xFF, 0xFF}).bytes);
  RecordWriter old = record(43, {});
  old.end();
  auto got = structuretest::load(old, 43);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(rt::cast<Lair>(got[0])->get_animal());
}

TEST_F(LairTest, TheSpriteShowsTheAnimalsIdleAnimation) {
  tiles::Tile::setTile(rt::String("ferret_tile"), rt::String("data/core/"),
                       model_test::element("<tile id='ferret_tile' width='16' height='16'/>"));
  rt::Ref<Lair> l = lair("<animal id='ferret'/>", "animalX='6' animalY='-4'");
  auto r = rt::cast<LairRenderer>(l->createRenderer());
  EXPECT_EQ(r->animal_x, 6);
  EXPECT_EQ(r->animal_y, -4);
  give(l, "ferret", 0);
  r->update();
  ASSERT_EQ(r->animal->get_numChildren(), 1);
  auto play = rt::cast<tiles::render::PlayAnimation>(r->animal->getChildAt(0));
  EXPECT_EQ(play->get_x(), 6);
  EXPECT_EQ(play->get_y(), -4);
  EXPECT_TRUE(play->loop);
  // On the stage it follows the lair: an unknown tile is reported and
  // plays without one, an animal without a look shows nothing.
  l->renderer = r;
  platform::Lib::current()->addChild(r);
  give(l, "newt", 0);
  EXPECT_TRUE(traced("No Tile found: no_such_tile"));
  EXPECT_EQ(r->animal->get_numChildren(), 1);
  give(l, "moth", 0);
  EXPECT_EQ(r->animal->get_numChildren(), 0);
  give(l, "ferret", 0);
  l->animalVisible(false);
  EXPECT_FALSE(r->animal->get_visible());
  l->fadeAnimalIn();
  EXPECT_EQ(r->animal->getChildAt(0)->get_alpha(), 0);
  platform::Lib::current()->removeChild(r);
  give(l, "newt", 0);  // off the stage: no longer followed
  EXPECT_EQ(rt::cast<tiles::render::PlayAnimation>(r->animal->getChildAt(0))->get_alpha(), 0);
}

// ---- the lair window's model ----

class LairWindowTest : public LairTest {
 protected:
  rt::Ref<LairWindow> window(const rt::Ref<Lair>& l) {
    return rt::create<LairWindow>(rt::Dynamic(player->inventory), rt::Dynamic(rt::String("Den")), l, rt::Dynamic(),
                                  player);
  }
  // A recipe that creates a seed (crafting) or none (feeding), worth `fuel`.
  static rt::Dynamic recipe(bool creates, int32_t fuel) {
    auto r = rt::make<mining::item::Recipe>(rt::String(creates ? "plant_seed" : "feed"));
    if (creates) r->creates = rt::make<mining::item::ItemValueCt>(def("seed"), 1, 0, rt::String());
    r->fuel = fuel;
    return rt::Dynamic(r);
  }
};

TEST_F(LairWindowTest, AWindowDroppedWithoutACloseIsFreed) {
  // The food gauge sits inside the window and shows the window's answers: a
  // window never shown and dropped leaves neither behind.
  rt::Ref<Lair> l = lair();
  give(l, "ferret", 7);
  rt::WeakRef<LairWindow> weak;
  rt::WeakRef<mining::ui::Fuel> gauge;
  {
    rt::Ref<LairWindow> w = window(l);
    ASSERT_TRUE(w->feed);
    EXPECT_EQ(w->feed->holder().get(), static_cast<rt::Object*>(w.get()));
    weak = w;
    gauge = w->feed;
  }
  rt::collectCycles();
  EXPECT_FALSE(weak.lock());
  EXPECT_FALSE(gauge.lock());
}

TEST_F(LairWindowTest, FoodIsTheAnimalsDurabilityLessItsValue) {
  rt::Ref<Lair> l = lair();
  rt::Ref<LairWindow> w = window(l);
  EXPECT_EQ(w->getFuel(), 0);
  EXPECT_EQ(w->getMaxFuel(), 0);
  EXPECT_EQ(w->getFuelPercent(), 0);
  EXPECT_EQ(w->getFuelName(), rt::String("feed"));
  EXPECT_EQ(w->getMultiplier(), 1.0);
  rt::Ref<Item> a = give(l, "ferret", 7);
  w->addFuel(5);
  EXPECT_EQ(a->value, 2);
  EXPECT_EQ(w->getFuel(), 8);
  EXPECT_EQ(w->getUsableFuel(), 8);
  EXPECT_EQ(w->getMaxFuel(), 10);
  EXPECT_DOUBLE_EQ(w->getFuelPercent(), 0.8);
  w->addFuel(20);
  EXPECT_EQ(a->value, 0);
  w->useFuel();
  EXPECT_EQ(a->value, 1);
  w->useFuel(30);
  EXPECT_EQ(a->value, 10);
  // No capacity: an empty gauge, never a division by zero.
  give(l, "moth", 0);
  EXPECT_EQ(w->getFuelPercent(), 0);
  EXPECT_EQ(w->getMaxFuel(), 0);
}

TEST_F(LairWindowTest, FeedingRecipesNeedAnAnimal) {
  rt::Ref<Lair> l = lair();
  rt::Ref<LairWindow> w = window(l);
  mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
  const rt::Dynamic feeding = recipe(false, 3), crafting = recipe(true, 0);
  EXPECT_TRUE(w->isEnabled(crafting));
  EXPECT_FALSE(w->isEnabled(feeding));
  w->onSelect(feeding);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->length(), 0);

  rt::Ref<Item> a = give(l, "ferret", 9);
  EXPECT_TRUE(w->isEnabled(feeding));
  // Crafting is the crafting window's: its count prompt (a recipe without
  // requirements makes up to 9999).
  w->onSelect(crafting);
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
  EXPECT_EQ(mining::ui::ItemCountPrompt::opened->get(0)->max, 9999);
  w->onSelect(feeding);
  // The feeding prompt: 9 units eaten, 3 a run.
  ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 2);
  rt::Ref<mining::ui::ItemCountPrompt> prompt = mining::ui::ItemCountPrompt::opened->get(1);
  mining::ui::ItemCountPrompt::opened = nullptr;
  EXPECT_EQ(prompt->max, 3);
  w->onHover(crafting);
  EXPECT_EQ(w->details->info.as<rt::Object>().get(), crafting.as<rt::Object>().get());
  prompt->choose(2);
  EXPECT_EQ(a->value, 3);
  // fuelAdded clears the details, then shows the recipe again.
  EXPECT_EQ(w->details->info.as<rt::Object>().get(), feeding.as<rt::Object>().get());
}

TEST_F(LairWindowTest, TheWindowWatchesTheHousedAnimal) {
  rt::Ref<Lair> l = lair();
  rt::Ref<Item> first = give(l, "ferret", 5);
  rt::Ref<LairWindow> w = window(l);
  ASSERT_TRUE(w->feed);
  int32_t redraws = 0;
  counter(w, "update_fuel", &redraws);
  platform::Lib::current()->addChild(w);
  EXPECT_EQ(w->item.get(), first.get());
  EXPECT_TRUE(w->feed->get_visible());
  EXPECT_EQ(redraws, 1);
  first->setValue(4);
  EXPECT_EQ(redraws, 2);

  // Switching moves the watch; the old animal no longer redraws the gauge.
  rt::Ref<Item> second = give(l, "newt", 0);
  EXPECT_EQ(w->item.get(), second.get());
  first->setValue(1);
  EXPECT_EQ(redraws, 3);
  second->setValue(2);
  EXPECT_EQ(redraws, 4);
  l->set_animal(nullptr);
  EXPECT_FALSE(w->item);
  EXPECT_FALSE(w->feed->get_visible());

  platform::Lib::current()->removeChild(w);
  give(l, "ferret", 0);
  EXPECT_FALSE(w->item);
}

TEST_F(LairWindowTest, TheAnimalRowComesFirstAndShowsTheAnimal) {
  // A lair that accepts nothing: no animal row.
  rt::Ref<Lair> nothing = lair("");
  EXPECT_FALSE(window(nothing)->animalRow());

  rt::Ref<Lair> l = lair();
  rt::Ref<LairWindow> w = window(l);
  auto row = rt::as<mining::ui::_ItemValueRenderer::ListButton>(w->animalRow());
  ASSERT_TRUE(row);
  EXPECT_EQ(w->list->list->getChildAt(0).get(), static_cast<platform::display::DisplayObject*>(row.get()));
  EXPECT_EQ(row->item.as<rt::Object>().get(), l.get());
  // Captioned with "familiar" (the lair names no "slot"), as wide as a recipe row.
  EXPECT_TRUE(row->renderer->label);
  EXPECT_EQ(row->renderer->getWidth(), controls::ListItemRenderer::widthOf(w->list->renderer));
  auto handler = rt::as<mining::ui::_Lair::Handler>(row->renderer->get_handler());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->get_wnd().get(), w.get());
  EXPECT_TRUE(handler->isEnabled(rt::Dynamic()));

  // Hovering an empty lair clears the details pane; a held animal shows.
  w->onHover(recipe(true, 0));
  row->onHover(true);
  EXPECT_TRUE(w->details->info.isNull());
  rt::Ref<Item> a = give(l, "ferret", 0);
  row->onHover(true);
  EXPECT_EQ(w->details->info.as<rt::Object>().get(), a.get());
  row->onHover(false);
  EXPECT_TRUE(w->details->info.isNull());
  // Choosing it selects the animal for the local player: the ferret has
  // no item actions and the lair no options, so the picker opens.
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 1);
  EXPECT_TRUE(RecordedChoice::made.empty());
}

}  // namespace

namespace {

TEST_F(LairWindowTest, OperatingOpensTheLairWindowOnTheWindowLayer) {
  mining::ui::CraftingWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::CraftingWindow>>>();
  rt::Ref<Lair> l = lair();
  l->onOperate(player);
  ASSERT_EQ(mining::ui::CraftingWindow::opened->length(), 1);
  auto w = rt::as<LairWindow>(mining::ui::CraftingWindow::opened->get(0));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lair.get(), l.get());
  EXPECT_EQ(w->inventory.as<rt::Object>().get(), static_cast<rt::Object*>(player->getInv(true).get()));
  // On the stage it follows the lair at once.
  EXPECT_TRUE(w->get_stage());
  give(l, "ferret", 2);
  EXPECT_TRUE(w->item);
}

}  // namespace
