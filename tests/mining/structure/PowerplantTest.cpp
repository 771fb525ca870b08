// Power plants: burning fuel and animal food, what powers what through lines
// and cables, housing and exchanging the animal (the picker, the choice of
// actions, shift, dismantling), the record at its version gates, and the
// window's food answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/network/Client.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/structure/Powerline.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/ui/PowerplantWindow.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemList.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "controls/ListGrid.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "tiles/Tile.hpp"

using mining::item::Item;
using mining::item::ItemInfo;
using mining::structure::Powerline;
using mining::structure::Powerplant;
using mining::ui::PowerplantWindow;
using mining::structure::Structure;
using mining::world::Area;
using model_test::RecordWriter;
using objects_test::structureInfo;

namespace {

class PowerplantTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    Structure::resetIds();
    me = local();
    for (const char* text : {"<item id='drake' durability='100'/>", "<item id='whelp' type='material' durability='200'/>",
                             "<item id='stone'/>", "<item id='peat'/>"})
      ItemInfo::add(rt::make<ItemInfo>(model_test::view(text)));
    structureInfo(R"(<structure id="furnace" type="powerplant" width="32" height="48">
                       <animal id="drake"/><animal id="whelp"/><animal id="drake"/></structure>)");
    mining::ui::FuelWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::FuelWindow>>>();
    mining::ui::ItemList::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemList>>>();
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    mining::ui::FuelWindow::shown = nullptr;
    orvexfl::adv::AdvApp::shiftDown = false;
    me = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  static rt::Ref<Powerplant> plant(const char* id = "furnace", int32_t x = 416, int32_t y = 160) {
    auto p = rt::as<Powerplant>(mining::structure::StructureInfo::getStructure(rt::String(id))->create(x, y));
    EXPECT_TRUE(p);
    return p;
  }
  static rt::Ref<Item> animal(const char* id, int32_t value) {
    return rt::make<Item>(item(id), value, rt::String());
  }
  void tick(double units) {
    field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), units));
  }
  // A stack of the player's inventory, as the picker hands one over.
  rt::Ref<mining::item::ItemParent> stack(const char* id) {
    return rt::make<mining::item::ItemParent>(me->inventory, item(id), me->inventory->getItemCount(item(id)), 0,
                                              rt::String());
  }
  int32_t count(const char* id) { return me->inventory->getItemCount(item(id)); }
  static std::vector<uint8_t> payload(const rt::Ref<Structure>& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    s->write(out);
    return model_test::bytesOf(out);
  }
  static RecordWriter& u24(RecordWriter& w, int v) { return w.u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF); }

  rt::Ref<mining::Player> me;
};

TEST_F(PowerplantTest, BurnsOneUnitEvery200TimeUnitsAndFoodBeforeFuel) {
  struct Case {
    const char* name;
    int32_t fuel;
    const char* animal;  // null: none
    int32_t value;
    int32_t burns;
    int32_t fuelAfter, valueAfter;
    bool powered;
  } cases[] = {
      {"fuel only", 5, nullptr, 0, 1, 4, 0, true},
      {"a fed animal covers every burn", 4, "drake", 0, 3, 4, 30, true},
      {"the animal eaten empty", 0, "drake", 0, 10, 0, 100, false},
      {"the last food and one fuel unit", 3, "drake", 95, 1, 2, 100, true},
      {"the last food, no fuel to cover the rest", 0, "drake", 94, 1, 0, 100, false},
      {"neither", 0, nullptr, 0, 2, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = plant();
    field->addStructure(p, nullptr);
    p->addFuel(c.fuel);
    if (c.animal) p->set_animal(animal(c.animal, c.value));
    for (int i = 0; i < c.burns; ++i) tick(200);
    EXPECT_EQ(p->fuel, c.fuelAfter);
    if (c.animal) { EXPECT_EQ(p->get_animal()->value, c.valueAfter); }
    EXPECT_EQ(p->isPowered(), c.powered);
    field->removeStructure(p);
  }
}

TEST_F(PowerplantTest, TicksGatherTowardTheBurnOnlyInAnAreaAndNotOnAJoinedGame) {
  auto p = plant();
  EXPECT_EQ(p->max_fuel, 2000);  // no "maxFuel"
  p->addFuel(5);
  tick(200);
  EXPECT_EQ(p->fuel, 5);  // not in the area yet
  field->addStructure(p, nullptr);
  for (int i = 0; i < 7; ++i) tick(30);
  EXPECT_EQ(p->fuel, 4);
  EXPECT_DOUBLE_EQ(p->frames, 10);
  tick(450);  // at most one burn a tick
  EXPECT_EQ(p->fuel, 3);
  EXPECT_DOUBLE_EQ(p->frames, 260);
  mining::network::Client::instance = rt::make<mining::network::Client>();
  tick(200);
  EXPECT_EQ(p->fuel, 3);  // the host burns
  mining::network::Client::instance = nullptr;
  field->removeStructure(p);
  tick(200);
  EXPECT_EQ(p->fuel, 3);
  EXPECT_DOUBLE_EQ(p->frames, 260);  // kept across leaving
}

TEST_F(PowerplantTest, FoodAnswersAndValueChanges) {
  auto p = plant();
  p->addFuel(7);
  p->set_animal(animal("drake", 35));
  EXPECT_EQ(p->getUsableFuel(), 7 + 6);
  int changes = 0;
  rt::Ref<Item> a = p->get_animal();
  a->addEventListener(rt::Atom(Item::UPDATE_VALUE), rt::nativeFunction([&](rt::Args) {
                        ++changes;
                        return rt::Dynamic();
                      }));
  p->increaseValue(rt::Dynamic(), 40);
  EXPECT_EQ(a->value, 75);
  p->increaseValue(rt::Dynamic(), -500);
  EXPECT_EQ(a->value, 0);
  p->increaseValue(rt::Dynamic(), -500);
  EXPECT_EQ(changes, 2);
  p->increaseValue(rt::Dynamic(), 900);
  EXPECT_EQ(a->value, 100);  // clamped to D
  EXPECT_FALSE(p->isPowered() && p->fuel == 0);
  // An animal without a food capacity never powers and never eats.
  auto q = plant();
  q->set_animal(animal("stone", 0));
  EXPECT_FALSE(q->isPowered());
  q->useFuel();
  EXPECT_EQ(q->get_animal()->value, 0);
  // Renaming goes to the animal.
  p->setName(rt::Dynamic(), rt::String("&Cinder"));
  EXPECT_EQ(a->getNameStr().std(), "&Cinder");
}

TEST_F(PowerplantTest, PowerReachesConsumersThroughLinesAndCables) {
  structureInfo(R"(<structure id="pole" type="powerline" powered="true" width="16" height="48">
                     <line to="structure" x="8" y="4"/></structure>)");
  structureInfo("<structure id='oven' powered='true' width='32' height='32'/>");
  struct Case {
    const char* name;
    int32_t fuel;
    int32_t animalValue;  // -1: none
    bool powered;
  } cases[] = {
      {"fuel", 3, -1, true}, {"a fed animal", 0, 50, true}, {"an empty animal", 0, 100, false}, {"nothing", 0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = rt::make<Area>(rt::String("field"));
    auto p = plant();
    p->addFuel(c.fuel);
    if (c.animalValue >= 0) p->set_animal(animal("drake", c.animalValue));
    auto line = mining::structure::StructureInfo::getStructure(rt::String("pole"))->create(400, 160);
    auto oven = mining::structure::StructureInfo::getStructure(rt::String("oven"))->create(300, 160);
    yard->addStructure(p, nullptr);
    yard->addStructure(line, nullptr);
    yard->addStructure(oven, nullptr);
    EXPECT_EQ(rt::as<Powerline>(line)->powerplant.get(), p.get());
    EXPECT_EQ(oven->isPowered(), c.powered);
    EXPECT_EQ(oven->canFunction(), c.powered);
    // The plant never asks its links, whatever they say.
    p->addConnection(rt::Dynamic(oven));
    EXPECT_EQ(p->isPowered(), c.powered);
  }
  // By cable: a plant and a consumer joined by cable cells (ore layer).
  auto p = plant("furnace", 0, 16);
  auto oven = mining::structure::StructureInfo::getStructure(rt::String("oven"))->create(96, 16);
  mining::item::ItemInfo::loadItem(model_test::view("<item id='cable' powered='true'/>"));
  for (int32_t x = 1; x <= 6; ++x) field->setTile(x, 1, Area::ORE_LAYER, field->addTileIndex(rt::String("cable")));
  field->addStructure(p, nullptr);
  field->addStructure(oven, nullptr);
  EXPECT_FALSE(oven->isPowered());
  p->addFuel(1);
  EXPECT_TRUE(oven->isPowered());
  tick(200);  // the last unit burns
  EXPECT_FALSE(oven->isPowered());
}

TEST_F(PowerplantTest, HousingAndExchangingTheAnimal) {
  auto p = plant();
  EXPECT_TRUE(p->acceptAnimal(item("drake")));
  EXPECT_FALSE(p->acceptAnimal(item("stone")));
  EXPECT_EQ(p->house->size(), 2);  // a repeated id is one entry
  EXPECT_EQ(p->getSlot(0).get(), p->__animal.get());
  EXPECT_FALSE(p->getSlot(1));
  me->inventory->addItems(item("drake"), 2);
  me->inventory->addItems(item("whelp"), 1);
  std::vector<std::string> updates;
  p->addEventListener(rt::Atom("updated"), rt::nativeFunction([&](rt::Args) {
                        updates.push_back(p->get_animal() ? p->get_animal()->info->id.std() : "none");
                        return rt::Dynamic();
                      }));
  p->setAnimal(me, stack("drake"));
  EXPECT_EQ(count("drake"), 1);
  p->get_animal()->setValue(30);
  updates.clear();
  p->setAnimal(me, stack("whelp"));  // the old one returns first
  EXPECT_EQ(updates, (std::vector<std::string>{"none", "whelp"}));
  EXPECT_EQ(count("whelp"), 0);
  EXPECT_EQ(me->inventory->getItemCount(item("drake")), 2);
  // A picker entry counting nothing only returns the animal.
  auto empty = rt::make<mining::item::ItemParent>(me->inventory, item("drake"), 0, 0, rt::String());
  p->setAnimal(me, empty);
  EXPECT_FALSE(p->get_animal());
  EXPECT_EQ(count("whelp"), 1);

  // The picker: only accepted animals; choosing one houses it.
  p->selectAnimal(rt::Dynamic(), me);
  ASSERT_EQ(mining::ui::ItemList::opened->length(), 1);
  auto list = mining::ui::ItemList::opened->get(0);
  EXPECT_TRUE(rt::callFunction(rt::Dynamic(list->filter), {rt::Dynamic(item("whelp"))}).toBool());
  EXPECT_FALSE(rt::callFunction(rt::Dynamic(list->filter), {rt::Dynamic(item("stone"))}).toBool());
  list->onSelect(rt::Dynamic(stack("whelp")));
  ASSERT_TRUE(p->get_animal());
  EXPECT_EQ(p->get_animal()->info->id.std(), "whelp");

  // Housed, without item actions: "switch" alone runs at once, the picker opens.
  mining::ui::Choice::open = nullptr;
  p->selectAnimal(rt::Dynamic(), me);
  EXPECT_EQ(mining::ui::ItemList::opened->length(), 2);
  EXPECT_FALSE(mining::ui::Choice::open);
  // With shift the animal goes straight back.
  orvexfl::adv::AdvApp::shiftDown = true;
  p->selectAnimal(rt::Dynamic(), me);
  EXPECT_FALSE(p->get_animal());
  EXPECT_EQ(count("whelp"), 1);
  orvexfl::adv::AdvApp::shiftDown = false;

  // Dismantled by a player, the plant gives the animal back.
  p->setAnimal(me, stack("whelp"));
  field->addStructure(p, nullptr);
  field->removeStructure(p, me);
  EXPECT_FALSE(p->get_animal());
  EXPECT_EQ(count("whelp"), 1);
}

TEST_F(PowerplantTest, AnAnimalWithActionsOffersThemThenSwitchAndRemove) {
  ItemInfo::add(rt::make<ItemInfo>(model_test::view(
      "<item id='drake' durability='100'><action id='use' consume='false'/></item>")));
  model_test::PlainButtonLooks looks;
  auto p = plant();
  p->set_animal(animal("drake", 0));
  mining::ui::Choice::open = nullptr;
  p->selectAnimal(rt::Dynamic(), me);
  ASSERT_TRUE(mining::ui::Choice::open);
  ASSERT_EQ(mining::ui::Choice::open->length(), 1);
  auto menu = mining::ui::Choice::open->get(0);
  const int32_t n = menu->ids->length();
  ASSERT_GE(n, 3);
  EXPECT_EQ(menu->ids->get(n - 2).toString().std(), "switch");
  EXPECT_EQ(menu->ids->get(n - 1).toString().std(), "common.remove");
  model_test::settle(menu);
  menu->choose(n - 1);
  model_test::settle(menu);
  EXPECT_FALSE(p->get_animal());
  EXPECT_EQ(count("drake"), 1);
}

TEST_F(PowerplantTest, TheRecordCarriesTheAnimalFromVersion40) {
  auto p = plant();
  p->addFuel(300);
  // Golden: the fuel holder's u24, then the empty item record.
  RecordWriter none;
  u24(none, 300).u16(0xFFFF);
  EXPECT_EQ(payload(p), none.bytes);
  p->set_animal(animal("drake", 42));
  p->setName(rt::Dynamic(), rt::String("&Cinder"));
  RecordWriter housed;
  u24(housed, 300).name("drake").u16(42).name("&Cinder");
  EXPECT_EQ(payload(p), housed.bytes);

  struct Case {
    int32_t version;
    RecordWriter record;
    int32_t fuel;
    bool animal;
  };
  RecordWriter v34, v39;
  u24(v39, 12);
  std::vector<Case> cases;
  cases.push_back({34, v34, 0, false});  // neither field
  cases.push_back({39, v39, 12, false});  // the fuel only
  cases.push_back({40, housed, 300, true});
  cases.push_back({81, housed, 300, true});
  cases.push_back({81, none, 300, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto back = plant();
    auto in = c.record.input();
    back->read(in, c.version);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(back->fuel, c.fuel);
    ASSERT_EQ(static_cast<bool>(back->get_animal()), c.animal);
    if (c.animal) {
      EXPECT_EQ(back->get_animal()->value, 42);
      EXPECT_EQ(back->get_animal()->getNameStr().std(), "&Cinder");
    }
    EXPECT_DOUBLE_EQ(back->frames, 0);
  }
  // A record that ends before its animal: the fuel kept, no animal, a warning.
  auto cut = plant();
  cut->set_animal(animal("drake", 1));
  cut->read(v39.input(), 81);
  EXPECT_EQ(cut->fuel, 12);
  EXPECT_FALSE(cut->get_animal());
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Warning: the power plant record of furnace ends before its animal"));
}

TEST_F(PowerplantTest, TheWindowAnswersWithTheAnimalsFood) {
  auto p = plant();
  p->onOperate(me);
  ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
  auto w = rt::as<PowerplantWindow>(mining::ui::FuelWindow::shown->get(0));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->structure.get(), p.get());
  w->init();
  EXPECT_FALSE(w->feed->get_visible());
  EXPECT_EQ(w->getFuel(), 0);
  EXPECT_EQ(w->getMaxFuel(), 0);
  EXPECT_EQ(w->getFuelPercent(), 0);
  // The animal row ends the list, after the fuel recipe.
  auto row = rt::as<mining::ui::_ItemValueRenderer::ListButton>(w->animalRow());
  ASSERT_TRUE(row);
  EXPECT_EQ(w->list->list->getChildAt(w->list->list->get_numChildren() - 1).get(),
            static_cast<platform::display::DisplayObject*>(row.get()));
  EXPECT_EQ(row->item.as<rt::Object>().get(), p.get());

  p->set_animal(animal("whelp", 50));
  EXPECT_TRUE(w->feed->get_visible());  // shown at once
  EXPECT_EQ(w->item.get(), p->get_animal().get());
  EXPECT_EQ(w->getFuel(), 150);
  EXPECT_EQ(w->getUsableFuel(), 150);
  EXPECT_EQ(w->getMaxFuel(), 200);
  EXPECT_DOUBLE_EQ(w->getFuelPercent(), 0.75);
  EXPECT_EQ(w->getFuelName().std(), "feed");

  p->get_animal()->setValue(20);
  w->feed->init(nullptr);  // the food gauge as on the stage
  EXPECT_EQ(w->feed->fuel_num->get().toString(), rt::String("180/200"));
  w->addFuel(30);  // feeding
  EXPECT_EQ(p->get_animal()->value, 0);
  EXPECT_EQ(w->feed->fuel_num->get().toString(), rt::String("200/200"));
  w->feed->destroy(nullptr);
  w->useFuel(5);
  EXPECT_EQ(p->get_animal()->value, 5);

  // The row: hovering shows the animal, leaving clears the pane.
  auto handler = rt::as<mining::ui::_Powerplant::Handler>(row->renderer->get_handler());
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->get_wnd().get(), w.get());
  EXPECT_TRUE(handler->isEnabled(rt::Dynamic()));
  row->onHover(true);
  EXPECT_EQ(w->details->info.as<rt::Object>().get(), p->get_animal().get());
  row->onHover(false);
  EXPECT_TRUE(w->details->info.isNull());

  // Taking the animal back hides the gauge; a closed window listens no more.
  p->set_animal(nullptr);
  EXPECT_FALSE(w->feed->get_visible());
  p->set_animal(animal("whelp", 0));
  w->destroy();
  EXPECT_FALSE(w->item);
  p->set_animal(animal("drake", 0));
  EXPECT_FALSE(w->item);

  // No food capacity: no finite ratio, an empty gauge.
  p->set_animal(animal("stone", 0));
  EXPECT_EQ(w->getFuelPercent(), 0);

  // A plant that accepts no animal: no animal row.
  structureInfo("<structure id='boiler' type='powerplant' width='32' height='48'/>");
  auto plain = plant("boiler");
  auto other = rt::create<PowerplantWindow>(rt::Dynamic(), rt::Dynamic(), plain, rt::Dynamic(), rt::Dynamic(),
                                          rt::Dynamic());
  EXPECT_FALSE(other->animalRow());
}

}  // namespace

namespace {

// A window shown, its animal row hovered and the window closed: once the
// test lets go of both, neither the window nor the plant stays alive (the
// row holds the plant, the plant's "updated" reached the row and the window).
TEST_F(PowerplantTest, AClosedWindowKeepsNeitherItselfNorThePlantAlive) {
  struct Case {
    const char* name;
    bool animal;  // a housed animal (the food gauge shown, the pane showing it)
    bool hover;   // the animal row hovered before the close
  };
  for (const Case& c : {Case{"empty", false, false}, Case{"housed", true, false}, Case{"hovered", true, true}}) {
    SCOPED_TRACE(c.name);
    rt::WeakRef<rt::Object> weakPlant, weakWindow;
    {
      auto p = plant();
      if (c.animal) p->set_animal(animal("whelp", 50));
      p->onOperate(me);
      ASSERT_EQ(mining::ui::FuelWindow::shown->length(), 1);
      auto w = rt::as<PowerplantWindow>(mining::ui::FuelWindow::shown->get(0));
      ASSERT_TRUE(w && w->animalRow());
      mining::ui::FuelWindow::shown->splice(0, 1);
      w->init();
      auto row = rt::as<mining::ui::_ItemValueRenderer::ListButton>(w->animalRow());
      ASSERT_TRUE(row);
      row->init(nullptr);  // the row as on the stage: it follows the plant
      if (c.hover) row->onHover(true);
      p->set_animal(animal("drake", 0));  // a change the window and the row follow
      row->destroy(nullptr);
      w->destroy();
      weakPlant = rt::Ref<rt::Object>(p);
      weakWindow = rt::Ref<rt::Object>(w);
      if (w->get_parent()) w->get_parent()->removeChild(w);
    }
    rt::collectCycles();
    rt::collectCycles();
    EXPECT_FALSE(weakWindow.lock());
    EXPECT_FALSE(weakPlant.lock());
  }
}

}  // namespace
