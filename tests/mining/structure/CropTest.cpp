// Planted crops: their one slot, growth on the area's tick with the fraction
// carried (never on a joined game), the farms they name, the ripe pick, the
// structure definition following the slot's crop, operating and removing
// (the seed back), and the record at its version gates.

#include "mining/structure/Crop.hpp"

#include <string>
#include <vector>

#include "mining/Iteration.hpp"
#include "mining/item/FarmItemIterator.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/structure/FarmUpgradeRenderer.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "orvex/common/Lang.hpp"

using mining::item::CropSlot;
using mining::structure::Crop;
using mining::structure::Farm;
using mining::structure::Structure;
using model_test::RecordWriter;

namespace {

class CropTest : public farmtest::FarmFixture {
 protected:
  static int32_t growth(const rt::Ref<Crop>& c, int32_t k = 0) { return c->slot->items->get(k)->growth; }
};

TEST_F(CropTest, ItHoldsOneSlotPlantedWithItsCrop) {
  rt::Ref<Crop> c = crop("berries", 0);
  ASSERT_TRUE(c->slot);
  EXPECT_EQ(c->slot->info.get(), cropInfo("berries").get());
  EXPECT_EQ(c->slot->getStructure().get(), c.get());
  EXPECT_EQ(c->info.get(), cropInfo("berries")->structure.get());
  EXPECT_EQ(c->slot->items->length(), 2);
  EXPECT_EQ(growth(c, 0), 400);
  EXPECT_EQ(c->getSlot(0).get(), c->slot.get());
  EXPECT_FALSE(c->getSlot(1));
  EXPECT_FALSE(c->getSlot(-1));
  int n = 0;
  mining::Iteration::forEach(rt::Dynamic(c->getSlots()), [&](const rt::Dynamic& v) {
    EXPECT_EQ(v.as<CropSlot>().get(), c->slot.get());
    ++n;
  });
  EXPECT_EQ(n, 1);
  // The farm ids of the attribute and the children, each once.
  EXPECT_EQ(c->attachFarm->size(), 2);
  EXPECT_TRUE(c->attachFarm->exists(rt::String("barn")));
  EXPECT_TRUE(c->attachFarm->exists(rt::String("shed")));
  // Made by name, as the crop definition builds it.
  EXPECT_TRUE(rt::ClassInfo::byName("com.tamsinvoll.mining.structure.Crop"));
}

TEST_F(CropTest, AreaTicksGrowItInWholeUnitsWithTheFractionCarried) {
  rt::Ref<Crop> c = plant("wheat", 0);
  struct Step {
    double delta;
    int grown;  // units grown by this tick
  } steps[] = {{0.4, 0}, {0.4, 0}, {0.4, 1}, {0, 0}, {-2, 0}, {0.4, 0}, {1.5, 2}, {3, 3}};
  int32_t want = 200;
  for (const Step& s : steps) {
    tick(s.delta);
    want -= s.grown;
    EXPECT_EQ(growth(c), want) << s.delta;
  }
  EXPECT_NEAR(c->partial, 0.1, 1e-9);
  // A joined game's crops do not grow on their own.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  tick(5);
  EXPECT_EQ(growth(c), want);
  mining::network::Client::instance = nullptr;
  // Out of the area it hears no tick.
  field->removeStructure(c);
  tick(5);
  EXPECT_EQ(growth(c), want);
  c->handleTick(-1);
  c->handleTick(0);
  EXPECT_EQ(growth(c), want);
  c->handleTick(7);
  EXPECT_EQ(growth(c), want - 7);
}

TEST_F(CropTest, OnlyTheFarmsItNamesTakeIt) {
  rt::Ref<Farm> barn = placeFarm("", 1000);
  auto shedInfo = objects_test::structureInfo("<structure id='shed' type='farm' width='32' height='32'/>");
  auto shed = rt::cast<Farm>(shedInfo->create(1100, 0));
  field->addStructure(shed, nullptr);
  auto yardInfo = objects_test::structureInfo("<structure id='yard' type='farm' width='32' height='32'/>");
  auto yard = rt::cast<Farm>(yardInfo->create(1200, 0));
  field->addStructure(yard, nullptr);
  // A crop naming no farm.
  crop("<crop id='weed'><farmable item='straw'/></crop>");
  rt::Ref<Crop> weed = plant("weed", 0);
  rt::Ref<Crop> wheat = plant("wheat", 200);
  rt::Ref<Crop> berries = plant("berries", 400);
  for (const auto& f : {barn, shed, yard}) f->handleTick(0);
  EXPECT_EQ(barn->upgrades->length(), 2);
  ASSERT_EQ(shed->upgrades->length(), 1);
  EXPECT_EQ(shed->upgrades->get(0).get(), berries.get());
  EXPECT_EQ(yard->upgrades->length(), 0);
  weed->addFarm(barn);
  EXPECT_EQ(barn->upgrades->length(), 2);
  // Leaving flags only the farms it names.
  field->removeStructure(berries);
  EXPECT_TRUE(barn->__dirty);
  EXPECT_TRUE(shed->__dirty);
  EXPECT_FALSE(yard->__dirty);
}

TEST_F(CropTest, TheBubblePicksOneOfItsRipeProducts) {
  rt::Ref<Crop> c = crop("berries", 0);
  EXPECT_FALSE(c->getNextItem());
  ripen(c->slot);
  random.queue({0.49, 0.5});
  EXPECT_EQ(c->getNextItem()->id.std(), "berry");
  EXPECT_EQ(c->getNextItem()->id.std(), "straw");
  // The products walk one slot.
  int n = 0;
  for (auto it = c->getFarmItems(); it->hasNext(); it->next()) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(CropTest, ItsDefinitionFollowsTheSlotsCrop) {
  rt::Ref<Crop> c = plant("wheat", 0);
  c->getRenderer();
  c->slot->changeCrop(cropInfo("berries"));
  EXPECT_EQ(c->info.get(), cropInfo("berries")->structure.get());
  EXPECT_EQ(c->xPos, 0);
  // An emptied slot keeps the last definition.
  c->slot->changeCrop(nullptr);
  EXPECT_EQ(c->info.get(), cropInfo("berries")->structure.get());
  EXPECT_TRUE(rt::as<mining::structure::FarmUpgradeRenderer>(c->getRenderer()));
}

TEST_F(CropTest, OperatingOpensTheFarmWindowWithARemoveButton) {
  mining::ui::FarmWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::FarmWindow>>>();
  mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  rt::Ref<Crop> c = plant("wheat", 0);
  c->onOperate(me);
  ASSERT_EQ(mining::ui::FarmWindow::opened->length(), 1);
  rt::Ref<mining::ui::FarmWindow> w = mining::ui::FarmWindow::opened->get(0);
  EXPECT_EQ(w->farm.as<rt::Object>().get(), c.get());
  EXPECT_TRUE(w->get_parent());
  ASSERT_EQ(mining::world::ItemObject::collected->length(), 1);
  rt::Ref<rt::Anon> button = mining::world::ItemObject::collected->get(0);
  EXPECT_EQ(button->get(rt::Atom("window")).as<rt::Object>().get(), w.get());
  // The button removes the crop for the player, who gets the seed back.
  rt::callFunction(button->get(rt::Atom("action")), {});
  EXPECT_FALSE(c->getArea());
  EXPECT_EQ(me->inventory->getItemCount(item("wheat_seed")), 1);
  w->close();
}

TEST_F(CropTest, RemovingGivesTheSeedBackWhenThereIsOne) {
  // "ghost" has its seed; a crop whose seed item is gone gives nothing, and
  // an emptied slot gives nothing either.
  rt::Ref<Crop> ghost = plant("ghost", 0);
  ghost->removeStructure(me);
  EXPECT_EQ(me->inventory->getItemCount(item("ghost_seed")), 1);
  crop("<crop id='bare'><farmable item='straw'/></crop>");
  mining::item::ItemInfo::items->remove(rt::String("bare_seed"));
  rt::Ref<Crop> bare = plant("bare", 200);
  bare->removeStructure(me);
  EXPECT_FALSE(bare->getArea());
  EXPECT_TRUE(traced("No Item found: bare_seed"));
  rt::Ref<Crop> empty = plant("wheat", 400);
  empty->slot->changeCrop(nullptr);
  empty->removeStructure(me);
  EXPECT_EQ(me->inventory->getItemCount(item("wheat_seed")), 0);
}

TEST_F(CropTest, TheTooltipFallsBackToTheCropText) {
  orvex::common::Lang::loadLanguage(
      *model_test::element("<lang id='en'><section id='structure.tooltip'><text id='crop'>Tend</text></section></lang>"),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  orvex::common::Lang::updateCaches();
  rt::Dynamic t = crop("wheat", 0)->getTooltip(me);
  auto text = t.as<orvex::common::mutables::Mutable>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get().toString().std(), "Tend");
}

TEST_F(CropTest, TheRecordCarriesTheSlotFromVersion18) {
  rt::Ref<Crop> c = crop("berries", 32);
  c->slot->percent = 7;
  c->slot->items->get(0)->growth = 123;
  RecordWriter slot;
  slot.name("berries").u16(7).name("berry").u16(123).name("straw").u16(200).end();
  RecordWriter want;
  want.name("berries");
  structuretest::i32(structuretest::i32(want, 32), 0);
  want.u16(static_cast<int>(slot.bytes.size()));
  want.bytes.insert(want.bytes.end(), slot.bytes.begin(), slot.bytes.end());
  EXPECT_EQ(structuretest::save(c), want.bytes);

  // Read back at the current version: the same record again.
  RecordWriter list = want;
  list.end();
  auto got = structuretest::load(list, mining::Main::SAVE_VERSION);
  ASSERT_EQ(got.size(), 1u);
  auto back = rt::cast<Crop>(got[0]);
  EXPECT_EQ(back->slot->percent, 7);
  EXPECT_EQ(growth(back, 0), 123);
  EXPECT_EQ(structuretest::save(back), want.bytes);

  // Version 18: tile positions, no length, no stock, bare growth values in
  // the old order.
  RecordWriter v18;
  v18.name("wheat").u16(0).u16(0);  // tile positions
  v18.name("wheat").u16(50);
  v18.end();
  got = structuretest::load(v18, 18);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(growth(rt::cast<Crop>(got[0])), 50);

  // Version 17: one byte, dropped; the slot stays as made.
  RecordWriter v17;
  v17.name("wheat").u16(0).u16(0).u8(0x5A).end();
  got = structuretest::load(v17, 17);
  ASSERT_EQ(got.size(), 1u);
  auto old = rt::cast<Crop>(got[0]);
  EXPECT_EQ(old->slot->info.get(), cropInfo("wheat").get());
  EXPECT_EQ(growth(old), 200);
}

TEST_F(CropTest, ARecordEndingInsideItsSlotKeepsTheCrop) {
  RecordWriter slot;
  slot.name("wheat").u16(9).name("wheat");  // the growth and the end are missing
  RecordWriter w;
  w.name("wheat");
  structuretest::i32(structuretest::i32(w, 0), 0);
  w.u16(static_cast<int>(slot.bytes.size()));
  w.bytes.insert(w.bytes.end(), slot.bytes.begin(), slot.bytes.end());
  w.end();
  auto got = structuretest::load(w, mining::Main::SAVE_VERSION);
  ASSERT_EQ(got.size(), 1u);
  auto c = rt::cast<Crop>(got[0]);
  EXPECT_EQ(c->slot->info.get(), cropInfo("wheat").get());
  EXPECT_TRUE(traced("ends inside its slot"));
}

}  // namespace
