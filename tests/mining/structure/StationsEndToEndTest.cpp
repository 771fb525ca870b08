// The processing, power and farming structures of the core data together, in
// one area with the game's own player: the furnace smelts copper ore into
// bars on coal, the stove cooks on power that a pole carries from a plant
// feeding on its housed drake, the farmstead gathers planted crops and the
// marsh pen and its ripe row goes into the storehouse with experience; then
// the area's record is read into a fresh area and written again byte for
// byte, every station keeping its state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/CropInfo.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmInfo.hpp"
#include "mining/item/FarmItem.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Farm.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/Kitchen.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/Powerline.hpp"
#include "mining/structure/Powerplant.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/CropSlotList.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemCountPrompt.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/pack/Boundable.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::item::CompositeFarmItem;
using mining::item::CropInfo;
using mining::item::CropSlot;
using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::Recipe;
using mining::structure::Crop;
using mining::structure::Farm;
using mining::structure::Fuelable;
using mining::structure::Kitchen;
using mining::structure::Pen;
using mining::structure::Powerline;
using mining::structure::Powerplant;
using mining::structure::Smelter;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;

class StationsEndToEndTest : public placementtest::BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    Structure::resetIds();
    auto loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "recipes.xml");
    minetest::loadCoreDefsWithSounds(loaders, "stations.xml");
    for (const char* f : {"power.xml", "crops.xml", "farms.xml", "pens.xml"}) minetest::loadCoreDefs(loaders, f);
    structuretest::loadTiles("stations.png", "stations.xml", 32, 32);
    structuretest::loadTiles("power_tiles.png", "power_tiles.xml", 64, 48);
    structuretest::loadTiles("farm_tiles.png", "farm_tiles.xml", 64, 48);
    structuretest::loadTiles("crop_tiles.png", "crop_tiles.xml", 16, 32);
    structuretest::loadTiles("pen_tiles.png", "pen_tiles.xml", 48, 32);
    mining::ui::FarmWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::FarmWindow>>>();
    // Noon for the crops; one scripted source for the ripe picks and yields.
    CropSlot::clock = rt::fn([]() { return 12.0; });
    mining::structure::FarmBase::random = random.function();
    mining::item::FarmInfo::random = mining::structure::FarmBase::random;
  }
  void TearDown() override {
    mining::structure::FarmBase::random = nullptr;
    mining::item::FarmInfo::random = nullptr;
    CropSlot::clock = nullptr;
    mining::ui::FarmWindow::opened = nullptr;
    mining::ui::ItemCountPrompt::opened = nullptr;
    BuildingFixture::TearDown();
  }

  // The homestead: 48 columns of open air over a ground row (row 3); every
  // structure stands on row 2. The player stands at x 64 with a storehouse.
  void homestead() {
    const std::string air(48, ' '), ground(48, '#');
    enter(picture({air, air, air, ground}).named("homestead"));
    areatest::AreaFixture::giveView(area);
    player->setPosition(64, 32, true);
    auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
    members->push(rt::make<mining::item::Inventory>());
    player->storehouseInventory = rt::make<mining::item::CompoundInventory>(members);
  }
  // A structure of the core definition placed by the player at pixel x on the ground.
  template <class T>
  rt::Ref<T> place(const char* id, int32_t x) {
    rt::Ref<StructureInfo> info = StructureInfo::getStructure(rt::String(id));
    EXPECT_TRUE(info) << id;
    if (!info) return nullptr;
    rt::Ref<Structure> s = area->addStructure(info->create(x, 32), player);
    EXPECT_TRUE(s) << id;
    return rt::as<T>(s);
  }
  // A crop planted through its crop definition, the structure's builder.
  rt::Ref<Crop> plant(const char* id, int32_t x) {
    auto crop = rt::as<CropInfo>(StructureInfo::get(rt::String(id)));
    EXPECT_TRUE(crop) << id;
    if (!crop) return nullptr;
    return rt::as<Crop>(crop->build(player, area, x, 32, nullptr, nullptr));
  }
  void tick(double units) { area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }
  static rt::Ref<Recipe> recipe(const char* id) {
    rt::Ref<Recipe> r = Recipe::get(rt::String(id));
    EXPECT_TRUE(r) << id;
    return r;
  }
  // The player refuels the station from its inventory as the fuel window
  // does: the count is chosen in its prompt.
  void refuel(const rt::Ref<Fuelable>& station, const char* fuelRecipe, int32_t count) {
    mining::ui::ItemCountPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::ItemCountPrompt>>>();
    mining::ui::FuelWindow::addFuel(rt::Dynamic(rt::Ref<rt::Object>(station)), rt::Dynamic(player->inventory),
                                    rt::Dynamic(recipe(fuelRecipe)), rt::Dynamic(station->getFuelName()),
                                    rt::Dynamic());
    ASSERT_EQ(mining::ui::ItemCountPrompt::opened->length(), 1);
    rt::Ref<mining::ui::ItemCountPrompt> prompt = mining::ui::ItemCountPrompt::opened->get(0);
    mining::ui::ItemCountPrompt::opened = nullptr;
    prompt->choose(count);
  }
  // Queues units of the recipe, taking the ingredients from the player.
  void queue(const rt::Ref<Smelter>& station, const char* id, int32_t count) {
    rt::Ref<Recipe> r = recipe(id);
    ASSERT_TRUE(player->inventory->canCraft(player, r, count)) << id;
    ASSERT_TRUE(player->inventory->useIngredients(r, count)) << id;
    station->queue->addSmeltItem(r, count);
  }
  // Takes the finished units of a station into the player's inventory.
  void takeFinished(const rt::Ref<Smelter>& station) {
    std::vector<rt::Ref<mining::item::RecipeCount>> done;
    for (auto it = station->queue->getComplete(); it->hasNext();) done.push_back(it->next());
    for (const auto& e : done) {
      Smelter::addRecipe(player, e);
      station->queue->removeItems(e->recipe, e->count, true);
    }
  }
  int32_t stored(const char* id) { return player->storehouseInventory->getItemCount(known(id)); }

  static std::string slot(const rt::Ref<CropSlot>& s) {
    if (!s) return "none";
    std::string d = (s->info ? s->info->id.std() : std::string("-")) + "%" + std::to_string(s->percent);
    if (auto animal = rt::as<mining::item::Animal>(s)) {
      rt::Ref<Item> it = animal->getItem();
      d += it ? " " + it->info->id.std() + ":" + std::to_string(it->value) + ":" + it->getNameStr().std() : " empty";
    }
    for (int32_t k = 0; s->items && k < s->items->length(); ++k)
      d += " " + s->items->get(k)->info->item.std() + "=" + std::to_string(s->items->get(k)->growth);
    return d;
  }
  static std::string queued(const rt::Ref<mining::item::SmeltQueue>& q) {
    std::string d;
    for (auto it = q->getIncomplete(); it->hasNext();) {
      auto e = it->next();
      d += " wait " + e->recipe->id.std() + "x" + std::to_string(e->count);
    }
    for (auto it = q->getComplete(); it->hasNext();) {
      auto e = it->next();
      d += " done " + e->recipe->id.std() + "x" + std::to_string(e->count);
    }
    if (q->current) d += " current " + q->current->recipe->id.std() + " work " + std::to_string(q->current->fuel);
    return d;
  }
  // What a reload must keep of each structure, in area order (and what
  // the reloaded area rebuilds: the links, the farm's gathered slots).
  static std::vector<std::string> describe(const rt::Ref<Area>& a) {
    std::vector<std::string> out;
    for (const rt::Ref<orvex::pack::Boundable>& b : a->structures->objectList->items()) {
      auto s = rt::as<Structure>(b);
      if (!s) continue;
      std::string d = s->infoId().std() + " " + s->__class()->shortName().std() + " #" + std::to_string(s->__id) +
                      " @" + std::to_string(s->xPos) + "," + std::to_string(s->yPos);
      if (s->usePower) d += s->isPowered() ? " powered" : " unpowered";
      if (auto f = rt::as<Fuelable>(s)) d += " fuel " + std::to_string(f->fuel);
      if (auto m = rt::as<Smelter>(s)) d += queued(m->queue);
      if (auto p = rt::as<Powerplant>(s)) {
        rt::Ref<Item> it = p->get_animal();
        d += it ? " animal " + it->info->id.std() + ":" + std::to_string(it->value) + ":" + it->getNameStr().std()
                : " no animal";
      }
      if (auto l = rt::as<Powerline>(s))
        d += " plant " + (l->powerplant ? l->powerplant->infoId().std() : std::string("none")) + " links " +
             std::to_string(l->_connected->length());
      if (auto f = rt::as<Farm>(s)) {
        f->updateCrops();
        d += " upgrades " + std::to_string(f->upgrades->length()) + " slots " + std::to_string(f->crops->length());
      }
      if (auto c = rt::as<Crop>(s)) d += " slot " + slot(c->slot);
      if (auto p = rt::as<Pen>(s))
        for (int32_t k = 0; k < p->crops->length(); ++k) d += " | " + slot(p->getAnimal(k));
      out.push_back(d);
    }
    return out;
  }

  structuretest::ScriptedRandom random;
};

TEST_F(StationsEndToEndTest, FurnaceStoveAndFarmWorkTogetherAndTheAreaReloadsByteExact) {
  homestead();
  // From the left: the furnace, the farmstead and its two fields, then the
  // stove and the marsh pen within the pole's reach, the pole, and the
  // plant in the strip right of it.
  auto furnace = place<Smelter>("furnace", 0);
  auto farm = place<Farm>("farmstead", 48);
  auto wheat = plant("wheat", 128);
  auto pumpkin = plant("pumpkin", 256);
  auto stove = place<Kitchen>("stove", 480);
  auto pen = place<Pen>("marsh_pen", 528);
  auto pole = place<Powerline>("power_pole", 592);
  auto generator = place<Powerplant>("power_plant", 608);
  ASSERT_TRUE(furnace && farm && wheat && pumpkin && stove && pen && pole && generator);

  // 1. The furnace: four coal and ten ore from the player; two bars come
  // out over the area's ticks, then the queue goes on with the rest.
  give("coal", 6);
  give("copper_ore", 10);
  refuel(furnace, "burn_coal", 4);
  EXPECT_EQ(heldAll("coal"), 2);
  EXPECT_EQ(furnace->fuel, 100);
  queue(furnace, "copper_bar", 5);
  EXPECT_EQ(heldAll("copper_ore"), 0);
  rt::Ref<Recipe> bar = recipe("copper_bar");
  int32_t ticks = 0;
  for (; ticks < 500 && furnace->queue->getCount(bar, true) < 2; ++ticks) tick(10);
  ASSERT_EQ(furnace->queue->getCount(bar, true), 2);
  // 1000 work a bar, at a speed of at most 1 + 100 / 240 / 2 with 100 fuel.
  EXPECT_GT(ticks * 10, 2000 / (1 + 100.0 / 240 / 2));
  EXPECT_EQ(furnace->fuel, 100 - 2 * 40);
  ASSERT_TRUE(furnace->queue->current);
  takeFinished(furnace);
  EXPECT_EQ(heldAll("copper_bar"), 2);
  EXPECT_EQ(furnace->queue->getCount(bar, true), 0);

  // 2. The stove: fuelled and loaded, but without power it does not cook.
  give("river_trout", 2);
  refuel(stove, "burn_coal", 1);
  EXPECT_EQ(stove->fuel, 25);
  queue(stove, "cook_trout", 2);
  EXPECT_EQ(heldAll("river_trout"), 0);
  EXPECT_EQ(pole->powerplant.get(), generator.get());
  EXPECT_FALSE(stove->isPowered());
  EXPECT_FALSE(pen->isPowered());
  for (int i = 0; i < 10; ++i) tick(10);
  ASSERT_TRUE(stove->queue->current);
  EXPECT_EQ(stove->queue->current->fuel, stove->queue->current->totalWork());
  EXPECT_EQ(stove->fuel, 25);
  // The plant holds no fuel; the drake the player houses powers it, and the
  // pole carries that to the stove and the pen.
  give("ember_drake", 1);
  generator->setAnimal(player, rt::make<mining::item::ItemParent>(player->inventory, known("ember_drake"), 1, 0,
                                                                  rt::String()));
  EXPECT_EQ(heldAll("ember_drake"), 0);
  ASSERT_TRUE(generator->get_animal());
  EXPECT_EQ(generator->fuel, 0);
  EXPECT_TRUE(generator->isPowered());
  EXPECT_TRUE(stove->isPowered());
  EXPECT_TRUE(pen->isPowered());
  EXPECT_TRUE(stove->canFunction());
  rt::Ref<Recipe> trout = recipe("cook_trout");
  const double gathered = generator->frames;  // toward the next burn, from the ticks before
  for (ticks = 0; ticks < 100 && stove->queue->getCount(trout, true) < 1; ++ticks) tick(10);
  ASSERT_EQ(stove->queue->getCount(trout, true), 1);
  EXPECT_EQ(stove->fuel, 25 - 2);
  // The drake ate for the burns (ten food a fuel unit, one burn every 200
  // time units) and the plant's own stock stayed empty.
  EXPECT_EQ(generator->fuel, 0);
  EXPECT_EQ(generator->get_animal()->value, 10 * static_cast<int32_t>((gathered + ticks * 10) / 200));
  takeFinished(stove);
  EXPECT_EQ(heldAll("grilled_trout"), 1);

  // 3. The farm: a duckling in the pen, compost on the wheat; the farmstead
  // gathers both fields and the pen's three slots.
  pen->getAnimal(0)->setItem(rt::make<Item>(known("marsh_duckling"), 0, rt::String()));
  give("compost", 1);
  auto beds = rt::create<mining::ui::CropSlotList>(rt::Dynamic(player), rt::Dynamic(rt::Ref<rt::Object>(wheat)),
                                                    rt::Ref<rt::Function>(), rt::Dynamic(), rt::Ref<rt::Function>());
  EXPECT_EQ(beds->onFertilize(wheat->slot,
                              rt::make<mining::item::ItemParent>(player->inventory, known("compost"), 1, 0, rt::String()),
                              1),
            1);
  EXPECT_EQ(heldAll("compost"), 0);
  EXPECT_EQ(wheat->slot->percent, 2500);
  EXPECT_FALSE(farm->canHarvest());
  EXPECT_EQ(farm->upgrades->length(), 3);
  EXPECT_EQ(farm->crops->length(), 2 + 3);
  EXPECT_EQ(farm->getCropCount(), 2);
  for (ticks = 0; ticks < 2000 && !farm->canHarvest(); ++ticks) tick(10);
  ASSERT_TRUE(farm->canHarvest());
  EXPECT_TRUE(wheat->slot->canHarvest());
  EXPECT_FALSE(pumpkin->slot->canHarvest());
  // The duckling grew into a duck while the plant had power.
  ASSERT_TRUE(pen->getAnimal(0)->getItem());
  EXPECT_EQ(pen->getAnimal(0)->getItem()->info->id.std(), "marsh_duck");
  // Still on the drake's food alone.
  EXPECT_EQ(generator->fuel, 0);
  EXPECT_GT(generator->get_animal()->value, 0);
  EXPECT_TRUE(stove->isPowered());

  // The farm window's wheat row goes into the storehouse with experience.
  farm->onOperate(player);
  ASSERT_EQ(mining::ui::FarmWindow::opened->length(), 1);
  rt::Ref<mining::ui::FarmWindow> window = mining::ui::FarmWindow::opened->get(0);
  rt::Ref<CompositeFarmItem> row = window->items->items->get(rt::String("wheat"));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->canHarvest());
  const int32_t experience = player->experience;
  random.queue({0.99});  // 3 of 1..3
  EXPECT_EQ(row->collect(player), 3);
  EXPECT_EQ(stored("wheat"), 3);
  EXPECT_EQ(heldAll("wheat"), 0);
  EXPECT_EQ(player->experience, experience + 3);
  EXPECT_FALSE(row->canHarvest());
  EXPECT_EQ(wheat->slot->items->get(0)->growth, wheat->slot->items->get(0)->getFullGrowth());
  window->close();

  // 4. A last refuel, a name for the drake, and the record: read into a
  // fresh area and written again.
  refuel(furnace, "burn_coal", 1);
  EXPECT_EQ(heldAll("coal"), 0);
  generator->setName(rt::Dynamic(), rt::String("&Cinder"));
  const std::vector<std::string> before = describe(area);
  ASSERT_EQ(before.size(), 8u);
  auto out = rt::make<rt::io::BytesOutput>();
  area->write(out);
  const std::vector<uint8_t> first = model_test::bytesOf(out);
  rt::Ref<Area> back = Area::readArea(rt::String("homestead"),
                                      rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)),
                                      Area::RECORD_VERSION, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(describe(back), before);
  auto again = rt::make<rt::io::BytesOutput>();
  back->write(again);
  EXPECT_EQ(model_test::bytesOf(again), first);

  // The stations read back work on: the furnace's refuelled unit goes on
  // with the new area's ticks.
  auto reloaded = rt::as<Smelter>(back->getStructureById(rt::String("furnace")));
  ASSERT_TRUE(reloaded && reloaded->queue->current);
  const int32_t work = reloaded->queue->current->fuel;
  back->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 100.0));
  EXPECT_LT(reloaded->queue->current->fuel, work);
  EXPECT_LT(reloaded->fuel, 25);
}

}  // namespace
