// Farms: gathering the slots of the crops and pens that name them (in the
// area's order, rebuilt after upgrades come and go), reordering, ticking the
// upgrades once through the window, harvest queries, the window and the
// sprite's bubble, and the record at its version gates.

#include "mining/structure/Farm.hpp"

#include <string>
#include <vector>

#include "mining/world/ItemObject.hpp"
#include "mining/renderer/ItemBubble.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/structure/support/StructureData.hpp"
#include "mining/structure/support/StructureRecords.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/ui/FarmWindow.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "tiles/render/PlayAnimation.hpp"

using farmtest::TestPen;
using mining::item::CropSlot;
using mining::structure::Crop;
using mining::structure::Farm;
using mining::structure::Structure;
using model_test::RecordWriter;

namespace {

// Drives farms built from small inline definitions or loaded data and compares what they list with
// what the fixture planted. Crops and pens enter the area first; the farm's lists catch up only
// when a tick or a harvest query rebuilds them, so most tests call handleTick(0) before looking.
// Each test then checks upgrades, slots, events, windows, sprites or record bytes against the
// objects it made itself.
class FarmTest : public farmtest::FarmFixture {
 protected:
  // Returns bare pointers so that a whole list can be compared by identity and order in one
  // EXPECT_EQ. They own nothing, so the farm or the test must still hold the slots when the result
  // is used.
  static std::vector<CropSlot*> slots(const rt::Ref<Farm>& f) {
    std::vector<CropSlot*> out;
    for (int32_t k = 0; k < f->crops->length(); ++k) out.push_back(f->crops->get(k).get());
    return out;
  }
  static std::vector<Structure*> upgrades(const rt::Ref<Farm>& f) {
    std::vector<Structure*> out;
    for (int32_t k = 0; k < f->upgrades->length(); ++k) out.push_back(f->upgrades->get(k).get());
    return out;
  }
};

TEST_F(FarmTest, ItGathersTheSlotsOfTheUpgradesThatNameItInAreaOrder) {
  rt::Ref<Farm> f = placeFarm("", 1000);
  rt::Ref<Crop> a = plant("wheat", 0);
  rt::Ref<Crop> b = plant("berries", 200);
  // This crop stands in the area like the others but must be missing from the lists expected
  // below, which shows that being in the area is not enough.
  plant("wheat", 400)->attachFarm->remove(rt::String("barn"));  // names no farm now
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  field->addStructure(p, nullptr);
  // Adding structures only flags the farm. A tick of 0 units is enough to make it rebuild, so the
  // lists can be checked without any growth.
  ASSERT_TRUE(f->__dirty);
  f->handleTick(0);
  EXPECT_FALSE(f->__dirty);
  EXPECT_EQ(upgrades(f), (std::vector<Structure*>{a.get(), b.get(), p.get()}));
  // The pen is one upgrade with two slots, so three upgrades give four slots, and the pen's slots
  // stay together in the order they were grown.
  EXPECT_EQ(slots(f), (std::vector<CropSlot*>{a->slot.get(), b->slot.get(), p->own[0].get(), p->own[1].get()}));
  EXPECT_EQ(f->getCropCount(), 4);

  // A crop leaving flags the farm; the next tick rebuilds without it.
  field->removeStructure(a);
  EXPECT_TRUE(f->__dirty);
  f->handleTick(0);
  EXPECT_EQ(upgrades(f), (std::vector<Structure*>{b.get(), p.get()}));
  EXPECT_EQ(slots(f), (std::vector<CropSlot*>{b->slot.get(), p->own[0].get(), p->own[1].get()}));

  // Attaching again lists nothing twice.
  f->addUpgrade(b);
  EXPECT_EQ(upgrades(f).size(), 2u);
  EXPECT_EQ(slots(f).size(), 3u);

  // Leaving the area removes every slot and forgets the upgrades.
  field->removeStructure(f);
  EXPECT_TRUE(slots(f).empty());
  EXPECT_TRUE(upgrades(f).empty());
  f->handleTick(5);  // out of an area: nothing, no failure
  EXPECT_FALSE(f->canHarvest());
}

// A rebuild is not a difference against the old list: the wheat slot never left, yet it is
// announced as removed and added again. The listener is attached after the first tick, so the
// first gathering is not recorded.
TEST_F(FarmTest, ARebuildTellsTheRowsOfEverySlot) {
  rt::Ref<Farm> f = placeFarm("", 1000);
  rt::Ref<Crop> a = plant("wheat", 0);
  f->handleTick(0);
  std::vector<std::string> said;
  for (const char* type : {"crop_added", "crop_removed"})
    f->addEventListener(rt::Atom(type), rt::fn([&](rt::Ref<rt::Event> e) {
      auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
      // The suffix ":a" marks events whose data is the wheat slot. The bare "crop_added" at the
      // end of the expected list therefore belongs to the newly planted berries.
      said.push_back(e->type.str().std() + (oe && oe->data.as<CropSlot>().get() == a->slot.get() ? ":a" : ""));
    }));
  plant("berries", 200);
  f->handleTick(0);
  EXPECT_EQ(said, (std::vector<std::string>{"crop_removed:a", "crop_added:a", "crop_added"}));
}

TEST_F(FarmTest, SendingAnUpgradeToTheBackPutsItsSlotsFirst) {
  rt::Ref<Farm> f = placeFarm("", 1000);
  rt::Ref<Crop> a = plant("wheat", 0);
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  p->grow(cropInfo("berries"));
  field->addStructure(p, nullptr);
  rt::Ref<Crop> c = plant("berries", 200);
  f->handleTick(0);
  ASSERT_EQ(upgrades(f), (std::vector<Structure*>{a.get(), p.get(), c.get()}));
  int removed = 0, nulls = 0;
  f->addEventListener(Farm::CROP_REMOVED, rt::fn([&](rt::Ref<rt::Event> e) {
    ++removed;
    if (rt::as<orvexfl::events::ObjectEvent>(e)->data.isNull()) ++nulls;
  }));
  // The two lists move in opposite directions. Upgrades a, p, c become a, c, p, while the pen's
  // slots go to the front, giving p0, p1, a, c with the pen's own order kept. The whole reordering
  // is told by a single CROP_REMOVED without data, although the pen has two slots.
  f->shiftUpgrade(p);
  EXPECT_EQ(upgrades(f), (std::vector<Structure*>{a.get(), c.get(), p.get()}));
  EXPECT_EQ(slots(f), (std::vector<CropSlot*>{p->own[0].get(), p->own[1].get(), a->slot.get(), c->slot.get()}));
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(nulls, 1);
  // Not an upgrade: nothing changes, nothing is said.
  f->shiftUpgrade(plant("wheat", 600));
  EXPECT_EQ(removed, 1);

  // A crop sent to the back of the area does the same through its farms.
  ASSERT_TRUE(c->sendToBack());
  EXPECT_EQ(upgrades(f).back(), c.get());
  EXPECT_EQ(slots(f).front(), c->slot.get());
  // One more event since the last count: the crop passes the move on to its farm, which announces
  // it once, as a direct shiftUpgrade does.
  EXPECT_EQ(removed, 2);
}

TEST_F(FarmTest, TheWindowTicksEachUpgradeOnceAndHarvestQueriesRebuildFirst) {
  rt::Ref<Farm> f = placeFarm("", 1000);
  rt::Ref<Crop> a = plant("wheat", 0);
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("wheat"));
  field->addStructure(p, nullptr);
  // Dirty: the harvest query attaches first.
  EXPECT_FALSE(f->canHarvest());
  // No tick has run yet, so these two entries can only come from the harvest query. It answered
  // false because nothing was ripe, not because the list was empty.
  EXPECT_EQ(upgrades(f).size(), 2u);
  ripen(p->own[0]);
  EXPECT_TRUE(f->canHarvest());

  auto window =
      rt::make<mining::ui::FarmWindow>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(f)), rt::Dynamic(app->container));
  app->container->addDisplay(window, 2);  // open: counted among the windows
  // Only whole units reach the farm and the rest is carried over: 2.5 gives 2 and keeps 0.5, then
  // 0.5 + 2.5 gives 3. Growth counts down, so 200 becomes 195; ticking the crop twice per step
  // would leave 190.
  window->step(2.5);
  window->step(2.5);
  EXPECT_EQ(p->ticks, 2);
  EXPECT_EQ(a->slot->items->get(0)->growth, 200 - 5);  // 2 + 3 units, once each
  // A session running: the farm is ticked with 0 (the upgrades tick themselves).
  mining::network::Client::instance = rt::make<mining::network::Client>();
  window->step(3);
  EXPECT_EQ(a->slot->items->get(0)->growth, 195);
  window->doClose();
}

TEST_F(FarmTest, OperatingOpensTheFarmWindowWithItsRemoveButton) {
  // Windows that open are recorded in this static array. A fresh one makes the count below cover
  // this test alone.
  mining::ui::FarmWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::FarmWindow>>>();
  rt::Ref<Farm> f = placeFarm();
  f->onOperate(me);
  ASSERT_EQ(mining::ui::FarmWindow::opened->length(), 1);
  rt::Ref<mining::ui::FarmWindow> w = mining::ui::FarmWindow::opened->get(0);
  EXPECT_EQ(w->farm.as<rt::Object>().get(), f.get());
  EXPECT_EQ(w->get_player().get(), me.get());
  EXPECT_TRUE(w->get_parent());
  w->close();
}

TEST_F(FarmTest, TheSpritePlaysTheIdleOnceAndCarriesTheBubble) {
  struct Case {
    const char* attrs;
    double x, y;
  } cases[] = {{"", 16, 13}, {"speechX='-4' speechY='10'", 12, 23}};
  // The speech attributes are offsets from the default place: 16 - 4 = 12 and 13 + 10 = 23.
  for (const Case& c : cases) {
    rt::Ref<Farm> f = farm(c.attrs);
    auto sprite = rt::as<tiles::render::PlayAnimation>(f->getRenderer());
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->loop);
    rt::Ref<mining::renderer::ItemBubble> bubble;
    // The bubble is looked up by type because its index among the sprite's children is not part of
    // what is tested.
    for (int32_t k = 0; k < sprite->get_numChildren(); ++k)
      if (auto b = rt::as<mining::renderer::ItemBubble>(sprite->getChildAt(k))) bubble = b;
    ASSERT_TRUE(bubble) << c.attrs;
    EXPECT_EQ(bubble->get_x(), c.x) << c.attrs;
    EXPECT_EQ(bubble->get_y(), c.y) << c.attrs;
    EXPECT_EQ(bubble->get_owner().get(), f.get());
  }
}

TEST_F(FarmTest, OldRecordsCarryCropListsThatAreDropped) {
  struct Case {
    int version;
    RecordWriter payload;
  } cases[] = {
      // Up to 17: u8 count, then {string, u16} entries.
      {17, RecordWriter().u8(2).name("wheat").u16(5).name("cow").u16(9)},
      // 18 to 51: strings up to a null one.
      {30, RecordWriter().name("wheat").name("cow").u16(0xFFFF)},
      {52, RecordWriter()},
  };
  farm();  // the definition
  for (Case& c : cases) {
    RecordWriter w;
    w.name("barn");
    // Both forms name the same place, since a tile is 16 pixels: 4 x 16 = 64 and 2 x 16 = 32. That
    // is why one xPos check serves all versions.
    if (c.version <= 22)
      w.u16(4).u16(2);  // tiles
    else
      structuretest::i32(structuretest::i32(w, 64), 32);
    w.bytes.insert(w.bytes.end(), c.payload.bytes.begin(), c.payload.bytes.end());
    w.end();  // the list's end: every byte of the farm's record was read
    auto got = structuretest::load(w, c.version);
    // The old list has to be read through even though it is dropped. Bytes left behind would be
    // taken for the start of the next record.
    ASSERT_EQ(got.size(), 1u) << c.version;
    EXPECT_TRUE(rt::as<Farm>(got[0])) << c.version;
    EXPECT_EQ(got[0]->xPos, 64) << c.version;
  }
  // Written: the structure payload only.
  rt::Ref<Farm> f = farm();
  f->xPos = 64;
  RecordWriter want;
  want.name("barn");
  structuretest::i32(structuretest::i32(want, 64), 0);
  // The payload length is zero: a farm adds no bytes of its own after the name and the position.
  want.u16(0);
  EXPECT_EQ(structuretest::save(f), want.bytes);
}

TEST_F(FarmTest, ARecordEndingInsideItsOldCropListKeepsTheFarm) {
  RecordWriter w;
  w.name("barn");
  structuretest::i32(structuretest::i32(w, 64), 32);
  w.name("wheat");  // version 30: the terminating null string is missing
  farm();
  rt::Ref<Structure> got;
  auto in = w.input();
  // The structure is handed over through the callback, so a farm arriving in "got" shows that the
  // short list cost only a trace line and not the structure.
  Structure::load(in, 30, rt::Dynamic(rt::fn([&](rt::Ref<Structure> s) { got = s; })));
  EXPECT_TRUE(rt::as<Farm>(got));
  EXPECT_TRUE(traced("ends inside its old crop list"));
}

TEST_F(FarmTest, StructuresTakenOffTheAreaAreFreedWithTheirSpritesAndRows) {
  std::vector<rt::WeakRef<rt::Object>> kept;
  {
    rt::Ref<Farm> f = placeFarm("", 1000);
    rt::Ref<Crop> a = plant("wheat", 0);
    rt::Ref<Crop> b = plant("berries", 200);
    rt::Ref<TestPen> p = pen();
    p->grow(cropInfo("wheat"));
    field->addStructure(p, nullptr);
    tick(3);
    // Ticking first makes the farm gather its slots, so the structures, slots and sprites refer to
    // each other before they are let go.
    f->handleTick(1);
    for (const rt::Ref<Structure>& s : std::vector<rt::Ref<Structure>>{f, a, b, p}) {
      kept.emplace_back(rt::Ref<rt::Object>(s));
      rt::Ref<platform::display::DisplayObject> r = s->getRenderer();
      // init puts the sprite in the state it has on the stage. The destroy call further down is
      // its counterpart and comes before the structure leaves the area.
      if (auto shown = rt::as<orvexfl::InitSprite>(r)) shown->init(nullptr);
      kept.emplace_back(rt::Ref<rt::Object>(r));
    }
    kept.emplace_back(rt::Ref<rt::Object>(a->slot));
    auto w = rt::make<mining::ui::FarmWindow>(rt::Dynamic(me), rt::Dynamic(rt::Ref<rt::Object>(f)), rt::Dynamic());
    kept.emplace_back(rt::Ref<rt::Object>(w->items));
    w->close();
    for (const rt::Ref<Structure>& s : std::vector<rt::Ref<Structure>>{f, a, b, p}) {
      if (auto shown = rt::as<orvexfl::InitSprite>(s->renderer)) shown->destroy(nullptr);
      field->removeStructure(s);
    }
  }
  // Objects that refer to each other in a ring are not freed by dropping the outside references,
  // so the collector has to run before the weak references are checked. The block above has ended
  // by then, and with it the test's own strong references.
  rt::collectCycles();
  rt::collectCycles();
  // The index in a failure names the culprit: 0 to 7 are farm, wheat, berries and pen, each
  // followed by its sprite, 8 is the wheat slot and 9 the window's items.
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_FALSE(kept[i].lock()) << "still alive: " << i;
}

TEST_F(FarmTest, TheFarmsteadOfTheCoreDataIsAFarmWithItsBarn) {
  structuretest::loadTiles("farm_tiles.png", "farm_tiles.xml", 64, 48);
  structuretest::loadStructures("farms.xml");
  EXPECT_FALSE(traced("No Tile found"));
  EXPECT_FALSE(traced("No Animation found"));
  auto info = mining::structure::StructureInfo::getStructure(rt::String("farmstead"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 64);
  EXPECT_EQ(info->height, 48);
  auto f = rt::as<Farm>(info->create(0, 0));
  ASSERT_TRUE(f);
  auto sprite = rt::as<tiles::render::PlayAnimation>(f->getRenderer());
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->animation.std(), "farm.idle");
  // The value comes to about 480 (80 divided by one sixth). EXPECT_EQ compares doubles exactly, so
  // rewriting the arithmetic could change the last bits and fail the test.
  EXPECT_EQ(sprite->getMaxFrame(), 2 * 40 / (10.0 / 60));
}

}  // namespace
