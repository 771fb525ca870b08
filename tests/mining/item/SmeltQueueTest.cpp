// The processing queue: the order units run in, the tick arithmetic with
// scripted deltas and its fuel burning, the order of its events, taking
// units out, completion by object and by script, copying, and the records
// (golden bytes at the version gates, damaged and foreign lists).

#include "mining/item/SmeltQueue.hpp"

#include <cmath>

#include "mining/item/support/QueueFixture.hpp"
#include "mining/network/Client.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

// The test double is defined here rather than in its header, since a registration has to appear in
// exactly one translation unit.
RT_REGISTER(queue_test::ScriptedFuel, "com.tamsinvoll.test.ScriptedFuel", rt::EventDispatcher)
void queue_test::ScriptedFuel::__reflect(rt::ClassBuilder<queue_test::ScriptedFuel>& b) {
  b.implements(mining::structure::IFuelable::__staticClass());
}

using namespace model_test;
using namespace queue_test;
using mining::item::Recipe;
using mining::item::SmeltItem;
using mining::item::SmeltQueue;
using mining::item::_SmeltQueue::RecipeList;

namespace {

class SmeltQueueTest : public QueueFixture {
 protected:
  // The client instance is static and the spawning test below sets it. Clearing it here keeps a
  // joined game from leaking into the next test, even when an assertion ended the test early.
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    QueueFixture::TearDown();
  }
  // Hands a fresh output to the callback and returns what it wrote. The last call must stay
  // qualified, as the plain name would find this method instead of the namespace's function.
  static std::vector<uint8_t> bytesOf(const std::function<void(const rt::Ref<rt::io::Output>&)>& write) {
    auto out = rt::make<rt::io::BytesOutput>();
    write(out);
    return model_test::bytesOf(out);
  }
};

TEST_F(SmeltQueueTest, KindsRunInTheOrderTheyEnteredTheWaitingList) {
  // Each case lists (recipe id, amount) calls in order, then the expected run. In the last one, a
  // starts at once, so the waiting list receives b 2, a 2 and c 1, which gives "a b b a a c".
  struct Case {
    std::vector<std::pair<const char*, int>> adds;
    const char* ran;
  };
  const Case cases[] = {
      {{{"a", 2}, {"b", 1}}, "a a b"},
      {{{"b", 1}, {"a", 1}}, "b a"},
      // a starts at once; queued anew after b, it runs after b.
      {{{"a", 1}, {"b", 1}, {"a", 1}}, "a b a"},
      {{{"a", 1}, {"b", 2}, {"a", 2}, {"c", 1}}, "a b b a a c"},
  };
  plain("a");
  plain("b");
  plain("c");
  for (const Case& c : cases) {
    rt::Ref<SmeltQueue> q = makeQueue();
    for (auto [id, n] : c.adds) q->addSmeltItem(Recipe::get(rt::String(id)), n);
    std::string ran;
    // The loop ends once the last finished unit leaves nothing current, so the tick after it has
    // no work and must return false.
    while (q->current) {
      ran += (ran.empty() ? "" : " ") + q->current->recipe->id.std();
      ASSERT_TRUE(q->handleTick(1000));  // each tick finishes one unit: work past its end is lost
    }
    EXPECT_EQ(ran, c.ran);
    EXPECT_FALSE(q->handleTick(1));
  }
}

TEST_F(SmeltQueueTest, TicksTurnScriptedDeltasIntoWorkAndBurnOneUnitPerFuelSpeed) {
  // A plain unit holds 125 work units and owes a fuel unit for every 25 done. workLeft is what
  // remains of the unit current at the end: four deltas of 0.3 at multiplier 2 make 2.4, so 2
  // whole units are done and 123 remain. The row that finishes a unit shows 125 because the second
  // unit has not been started.
  struct Case {
    const char* what;
    double multiplier;
    std::vector<double> deltas;
    int32_t fuel, capacity;
    int32_t workLeft;
    std::vector<int32_t> burns;
    int32_t finished;
  };
  const Case cases[] = {
      {"25 whole units burn the first fuel unit", 1, std::vector<double>(25, 1.0), 100, 100, 100, {1}, 0},
      {"24 do not", 1, std::vector<double>(24, 1.0), 100, 100, 101, {}, 0},
      {"half speed carries the half", 0.5, {1, 1, 1}, 100, 100, 124, {}, 0},
      {"fractions add up over ticks", 2, {0.3, 0.3, 0.3, 0.3}, 100, 100, 123, {}, 0},
      {"a large tick burns several at once", 1, {60}, 100, 100, 65, {2}, 0},
      {"the whole unit in one tick burns all five", 1, {200}, 100, 100, 125, {5}, 1},
      {"without capacity nothing burns", 1, {60, 64}, 0, 0, 1, {}, 0},
      {"no work for a negative or unnumbered delta", 1, {-5, std::nan("")}, 100, 100, 125, {}, 0},
      // Owing two units with one in stock burns the one and stops there.
      {"a short stock is burned and stops the queue", 1, {60, 30}, 1, 10, 65, {1}, 0},
  };
  rt::Ref<Recipe> r = plain("bar");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->multiplier = c.multiplier;
    owner->fuel = c.fuel;
    owner->maxFuel = c.capacity;
    // The owner is shared by all cases, so burns from the previous row have to be dropped before
    // this one runs.
    owner->burns.clear();
    rt::Ref<SmeltQueue> q = makeQueue();
    // Two units are queued so that a current one remains to be read after the first is finished.
    q->addSmeltItem(r, 2);
    for (double d : c.deltas) q->handleTick(d);
    ASSERT_TRUE(q->current);
    EXPECT_EQ(q->current->fuel, c.workLeft);
    EXPECT_EQ(owner->burns, c.burns);
    EXPECT_EQ(q->getCount(r, true), c.finished);
  }
  // After the short stock: nothing more happens until fuel comes.
  EXPECT_EQ(owner->fuel, 0);
  // The owner still has the last row's settings: a capacity of 10, no stock and multiplier 1. A
  // capacity above zero with an empty stock stalls even a new unit, whereas the row with capacity
  // 0 runs without fuel.
  owner->burns.clear();
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(r, 1);
  EXPECT_FALSE(q->handleTick(10));
  owner->fuel = 3;
  EXPECT_TRUE(q->handleTick(10));
  // Only the second tick counted: 125 - 10 = 115. The stalled tick is not made up for later.
  EXPECT_EQ(q->current->fuel, 115);
}

TEST_F(SmeltQueueTest, ADefaultUnitTakes125UnitsAndFiveFuelUnits) {
  owner->fuel = 100;
  owner->maxFuel = 100;
  rt::Ref<SmeltQueue> q = makeQueue();
  rt::Ref<Recipe> r = plain("bar");
  q->addSmeltItem(r, 1);
  std::vector<double> progress;
  q->addEventListener(SmeltQueue::PROGRESS, rt::fn([&](rt::Ref<rt::Event> e) {
                        progress.push_back(rt::cast<orvexfl::events::FloatEvent>(e)->value);
                      }));
  // 124 single steps cross the 25-unit mark at 25, 50, 75 and 100, so four fuel units are gone and
  // 96 remain. The step with index 24 is the 25th, and 25 / 125 is the 0.2 expected of it.
  for (int i = 0; i < 124; ++i) q->handleTick(1);
  EXPECT_DOUBLE_EQ(progress[24], 0.2);
  EXPECT_EQ(owner->fuel, 96);
  EXPECT_EQ(q->getCount(r, true), 0);
  // The 125th step burns the fifth fuel unit and finishes the smelt in the same tick.
  q->handleTick(1);
  EXPECT_EQ(owner->fuel, 95);
  EXPECT_EQ(q->getCount(r, true), 1);
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  EXPECT_FALSE(q->current);
}

TEST_F(SmeltQueueTest, EventsComeInTheirOrder) {
  owner->fuel = 10;
  owner->maxFuel = 10;
  rt::Ref<SmeltQueue> q = makeQueue();
  EventLog events;
  // The owner writes its burns into the same list as the watched events, which is what lets the
  // test check a burn's place among them.
  owner->log = &events.lines;
  events.watch(q);
  // Two work units per unit, one fuel unit for both.
  rt::Ref<Recipe> r = recipe("<recipe id='quick' creates='bar' fuel_cost='1' fuel_speed='2'/>");
  q->addSmeltItem(r, 2);
  EXPECT_EQ(events.take(), (std::vector<std::string>{"update 0", "add_items quick 2 false"}));
  // The unit sends "percent" itself, so it needs its own watch, and it can be watched only once
  // the queue has made it current.
  events.watch(q->current);
  q->handleTick(1);
  EXPECT_EQ(events.take(), (std::vector<std::string>{"percent", "progress 0.5"}));
  // Completing: the unit's percent, the burn, the update with 1 (the next
  // unit is current by then), then the finished unit's progress.
  q->handleTick(1);
  EXPECT_EQ(events.take(), (std::vector<std::string>{"percent", "burn 1", "update 1", "progress 1"}));
  // A stalled tick says nothing.
  owner->fuel = 0;
  // The second unit is current and the owner has capacity but no stock, so the tick returns false
  // before any event is sent.
  EXPECT_FALSE(q->handleTick(1));
  EXPECT_TRUE(events.take().empty());
}

TEST_F(SmeltQueueTest, AUnitWithoutWorkBlocksItsQueue) {
  // Work is cost times speed, so a zero in either leaves none. A cost that is not a number or is
  // negative ends at zero work too.
  for (const char* attrs : {"fuel_speed='0'", "fuel_cost='0'", "fuel_cost='abc'", "fuel_cost='-3'"}) {
    SCOPED_TRACE(attrs);
    // The registry is emptied because each pass defines the same two ids again with other
    // attributes.
    Recipe::reset();
    rt::Ref<Recipe> stuck = recipe(std::string("<recipe id='stuck' creates='bar' ") + attrs + "/>");
    rt::Ref<Recipe> next = plain("next");
    rt::Ref<SmeltQueue> q = makeQueue();
    q->addSmeltItem(stuck, 1);
    q->addSmeltItem(next, 1);
    EXPECT_EQ(q->current->recipe, stuck);
    EXPECT_EQ(q->current->fuel, 0);
    EXPECT_FALSE(q->isSmelting());
    // A unit with zero work is not taken as finished: even a large tick leaves it current, and the
    // recipe behind it keeps waiting.
    EXPECT_FALSE(q->handleTick(1000));
    EXPECT_EQ(q->current->recipe, stuck);
  }
}

TEST_F(SmeltQueueTest, RecipesWithoutDefinitionTakeTheDefaultCostAndHugeWorkIsKeptRecordable) {
  auto bare = rt::make<Recipe>();
  bare->id = rt::String("bare");
  // With no XML behind the recipe, the cost is 5 and the speed 25, and 5 x 25 gives the 125 work
  // units below.
  EXPECT_EQ(SmeltItem::getFuelCost(bare), 5);
  auto unit = rt::make<SmeltItem>(bare);
  EXPECT_EQ(unit->fuel_speed, 25);
  EXPECT_EQ(unit->fuel, 125);

  // 1000 x 100 work units cannot be recorded in 16 bits: the speed comes down.
  rt::Ref<Recipe> huge = recipe("<recipe id='huge' creates='bar' fuel_cost='1000' fuel_speed='100'/>");
  auto big = rt::make<SmeltItem>(huge);
  EXPECT_EQ(big->fuel_cost, 1000);
  // The cost is kept and the speed is cut to the largest whole number that fits: 65535 / 1000
  // gives 65, so the work is 65000. A speed of 66 would need 66000.
  EXPECT_EQ(big->fuel_speed, 65);
  EXPECT_LE(big->fuel, SmeltItem::MAX_WORK);
  // The warning gives the work the recipe asked for, not the reduced amount.
  EXPECT_TRUE(traced("Warning: recipe huge needs 100000 work units"));
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(huge, 1);
  EXPECT_NO_THROW(bytesOf([&](auto out) { q->write(out); }));
}

TEST_F(SmeltQueueTest, QueuingNothingChangesNothing) {
  rt::Ref<SmeltQueue> q = makeQueue();
  EventLog events;
  events.watch(q);
  // Zero and negative amounts must neither start a unit nor send an event. A unit started here
  // would have a recipe but no amount to stand for it.
  q->addSmeltItem(plain("bar"), 0);
  q->addSmeltItem(Recipe::get(rt::String("bar")), -3);
  EXPECT_FALSE(q->current);
  EXPECT_TRUE(events.take().empty());
}

TEST_F(SmeltQueueTest, TakingUnitsOutOfEitherList) {
  rt::Ref<Recipe> r = plain("bar");
  // Without fuel capacity the ticks need no stock, so the setup depends on the lists alone.
  owner->maxFuel = 0;
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(r, 4);  // one current, three waiting
  q->handleTick(1000);    // one finished, one current, two waiting
  EventLog events;
  events.watch(q);
  // side false takes from the waiting list, true from the finished one. The result is what was
  // really taken: asking for 5 with two waiting returns 2, and the event also says 2. A request
  // that takes nothing sends no events.
  struct Step {
    int32_t amount;
    bool side;
    int32_t taken;
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {5, false, 2, {"update 0", "remove_items bar 2 false"}},
      {1, false, 0, {}},
      {1, true, 1, {"update 0", "remove_items bar 1 true"}},
      {1, true, 0, {}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(q->removeItems(r, s.amount, s.side), s.taken);
    EXPECT_EQ(events.take(), s.events);
  }
  EXPECT_TRUE(q->current);  // the current unit is in neither list
}

TEST_F(SmeltQueueTest, EmptyingTheFinishedListAnnouncesTheRecipesItHeld) {
  rt::Ref<Recipe> a = plain("a"), b = plain("b");
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(a, 2);
  q->addSmeltItem(b, 1);
  // Each tick finishes one unit, so the list holds a twice and then b. Newer recipes stand first,
  // which is why b is announced before a.
  for (int i = 0; i < 3; ++i) q->handleTick(1000);
  // The registry changes under the list (a reload): the announcement still
  // names the recipes the list held.
  Recipe::reset();
  // Only a is defined again, as a new object, and b stays unknown. Looking the recipes up by id
  // while clearing would give the wrong a and no b.
  plain("a");
  std::vector<rt::Ref<Recipe>> announced;
  q->addEventListener(mining::item::SmeltEvent::REMOVE_ITEMS, rt::fn([&](rt::Ref<rt::Event> e) {
                        announced.push_back(rt::cast<mining::item::SmeltEvent>(e)->recipe);
                      }));
  EventLog events;
  events.watch(q);
  q->clearComplete();
  EXPECT_EQ(events.take(), (std::vector<std::string>{"update 0", "remove_items b 1 true", "remove_items a 2 true"}));
  ASSERT_EQ(announced.size(), 2u);
  // The handles are compared, not the ids, so the new a would fail here although its id is the
  // same.
  EXPECT_EQ(announced[0], b);
  EXPECT_EQ(announced[1], a);
  EXPECT_FALSE(traced("No Recipe found"));
  // An empty list still says it changed.
  q->clearComplete();
  EXPECT_EQ(events.take(), (std::vector<std::string>{"update 0"}));
}

TEST_F(SmeltQueueTest, DroppingTheCurrentUnitTakesTheNext) {
  rt::Ref<Recipe> a = plain("a"), b = plain("b");
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(a, 1);
  q->addSmeltItem(b, 1);
  EventLog events;
  events.watch(q);
  q->clearCurrent();
  // The dropped unit reports full progress as if it had ended, so a progress display does not hang
  // at a partial value. The update carries 0 because nothing was completed.
  EXPECT_EQ(events.take(), (std::vector<std::string>{"progress 1", "update 0", "clear_current a"}));
  EXPECT_EQ(q->current->recipe, b);
  // Dropping is not finishing: a must not appear among the results.
  EXPECT_EQ(q->getCount(a, true), 0);
}

TEST_F(SmeltQueueTest, ObjectRecipesSpawnOnTheHostOnly) {
  rt::Ref<Recipe> r = plain("boat");
  // The object is set directly on the recipe, so finishing a unit spawns it instead of adding to
  // the finished list.
  r->object = rt::make<mining::world::ObjectInfo>(view("<object id='boat'/>"));
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(r, 2);
  q->handleTick(1000);
  EXPECT_EQ(owner->spawned, (std::vector<std::string>{"boat"}));
  EXPECT_EQ(q->getCount(r, true), 0);
  // The second unit finishes with a client instance set, as in a joined game. It spawns nothing,
  // and it does not fall back to the finished list either.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  q->handleTick(1000);
  EXPECT_EQ(owner->spawned.size(), 1u);
  EXPECT_EQ(q->getCount(r, true), 0);
}

TEST_F(SmeltQueueTest, TheBubbleShowsARandomFinishedItem) {
  int draws = 0;
  double next = 0.99;
  // The draw is scripted: the lambda returns the current value of next, so the test can change it
  // between calls, and it counts how often it was asked.
  SmeltQueue::random = rt::nativeFunction([&](rt::Args) {
    ++draws;
    return rt::Dynamic(next);
  });
  rt::Ref<SmeltQueue> q = makeQueue();
  // An empty finished list gives null without drawing; the total of 2 draws at the end depends on
  // that.
  EXPECT_FALSE(q->getNextItem());
  rt::Ref<Recipe> a = plain("a", "bar"), b = plain("b", "meal");
  q->addSmeltItem(a, 1);
  q->addSmeltItem(b, 1);
  q->handleTick(1000);
  q->handleTick(1000);
  // With two entries, 0.99 x 2 = 1.98 selects index 1, and a draw of 0 selects index 0.
  EXPECT_EQ(q->getNextItem()->id.std(), "bar");  // the array runs b (meal), a (bar)
  next = 0;
  EXPECT_EQ(q->getNextItem()->id.std(), "meal");
  EXPECT_EQ(draws, 2);
}

TEST_F(SmeltQueueTest, ListsCountEachRecipeOnceNewestFirst) {
  rt::Ref<Recipe> a = plain("a"), b = plain("b"), c = plain("c");
  auto list = rt::make<RecipeList>();
  // set returns whether the count changed. A negative count acts as zero and removes the recipe
  // from both the map and the array, which have to stay in step.
  EXPECT_TRUE(list->set(a, 3));
  EXPECT_FALSE(list->set(a, 3));
  EXPECT_TRUE(list->set(a, -2));
  EXPECT_FALSE(list->map->exists(rt::String("a")));
  EXPECT_EQ(list->array->length(), 0);
  list->set(a, 1);
  list->set(b, 2);
  list->set(c, 3);
  std::string ids;
  for (const auto& r : list->array->items()) ids += r->id.std();
  EXPECT_EQ(ids, "cba");
  RecordWriter want;
  // Each entry is a count followed by the id, and a count of 0 ends the list. An entry with count
  // 0 would therefore cut a record short.
  want.u16(3).name("c").u16(2).name("b").u16(1).name("a").u16(0);
  EXPECT_EQ(bytesOf([&](auto out) { list->write(out); }), want.bytes);
  auto back = rt::make<RecipeList>();
  back->read(want.input());
  ids.clear();
  for (const auto& r : back->array->items()) ids += r->id.std() + std::to_string(back->get(r));
  // Reading has to keep the recorded order. Entries come newest first, so putting each one in
  // front, as set does, would turn the list round to "abc".
  EXPECT_EQ(ids, "c3b2a1");
}

TEST_F(SmeltQueueTest, ReadListsSkipForeignRecipesAndMergeRepeats) {
  plain("a");
  RecordWriter w;
  // The counts come before their ids: gone 7, a 60000, a 9000, gone 2, then the end mark. The two
  // a entries add up to 69000, which is held at 65535. The last two bytes lie outside the list and
  // must remain unread.
  w.u16(7).name("gone").u16(60000).name("a").u16(9000).name("a").u16(2).name("gone").u16(0).u16(0xBEEF);
  auto list = rt::make<RecipeList>();
  auto in = w.input();
  list->read(in);
  EXPECT_EQ(in->bytesAvailable(), 2);  // the whole list was consumed
  ASSERT_EQ(list->array->length(), 1);
  EXPECT_EQ(list->get(Recipe::get(rt::String("a"))), 0xFFFF);
  EXPECT_TRUE(traced("No Recipe found: gone"));
  // Counts past what a record holds are written as the most it holds.
  list->set(Recipe::get(rt::String("a")), 70000);
  RecordWriter capped;
  capped.u16(0xFFFF).name("a").u16(0);
  EXPECT_EQ(bytesOf([&](auto out) { list->write(out); }), capped.bytes);
}

TEST_F(SmeltQueueTest, TheRecordIsBothListsThenTheCurrentUnit) {
  owner->maxFuel = 0;
  rt::Ref<Recipe> a = plain("a"), b = plain("b");
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(a, 3);
  q->addSmeltItem(b, 1);
  q->handleTick(1000);  // a finished; a current; a, b waiting
  q->handleTick(40.5);  // 84.5 left: 84 written, the half is not kept
  RecordWriter want;
  want.u16(1).name("b").u16(1).name("a").u16(0);  // waiting, newest first
  want.u16(1).name("a").u16(0);                   // finished
  // The second tick does 40 whole units, so 125 - 40 = 85 is recorded. The half is held apart in
  // partial, which the record has no place for, so it reads back as 0.
  want.name("a").u16(85);                         // current and its work
  EXPECT_EQ(bytesOf([&](auto out) { q->write(out); }), want.bytes);

  // Both versions use this layout and must give the same queue. The input is made anew in each
  // pass because reading uses it up.
  for (int32_t version : {39, 81}) {
    SCOPED_TRACE(version);
    rt::Ref<SmeltQueue> back = makeQueue();
    EXPECT_EQ(back->read(want.input(), version), -1);
    EXPECT_EQ(order(back->getIncomplete()), "bx1 ax1");
    EXPECT_EQ(order(back->getComplete()), "ax1");
    ASSERT_TRUE(back->current);
    EXPECT_EQ(back->current->recipe, a);
    EXPECT_EQ(back->current->fuel, 85);
    EXPECT_EQ(back->current->partial, 0);
  }

  // No current unit: the null id alone; a foreign current unit reads as none.
  rt::Ref<SmeltQueue> idle = makeQueue();
  RecordWriter empty;
  // Two end marks stand for the two empty lists.
  empty.u16(0).u16(0).u16(0xFFFF);
  EXPECT_EQ(bytesOf([&](auto out) { idle->write(out); }), empty.bytes);
  RecordWriter foreign;
  foreign.u16(0).u16(0).name("gone").u16(12).u8(0xAA);
  auto in = foreign.input();
  EXPECT_EQ(idle->read(in, 81), -1);
  EXPECT_FALSE(idle->current);
  // The unknown unit's work is still read, so only the trailing byte remains. Leaving it unread
  // would shift whatever follows the queue in a larger record.
  EXPECT_EQ(in->bytesAvailable(), 1);
}

TEST_F(SmeltQueueTest, OlderRecordsListEveryUnitWithTheIndexOfTheCurrentOne) {
  rt::Ref<Recipe> a = plain("a"), b = plain("b");
  struct Case {
    int32_t version;
    int32_t returned;
  };
  for (Case c : {Case{34, 1234}, Case{35, -1}, Case{38, -1}}) {
    SCOPED_TRACE(c.version);
    // The layout is a unit count in one byte, an id and its work for each unit, then the current
    // unit's index counted from 0. Index 1 makes b current with 60 work units; the unit before it
    // is finished, those after it wait, and the unknown one is dropped.
    RecordWriter w;
    // Units a, b, a, gone, b with the second current: a finished; a, b waiting.
    w.u8(5).name("a").u16(3).name("b").u16(60).name("a").u16(125).name("gone").u16(9).name("b").u16(125).u8(1);
    // Below version 35 one more number follows. read must consume it and return it to the caller;
    // from 35 on it returns -1.
    if (c.version < 35) w.u16(1234);
    auto in = w.input();
    rt::Ref<SmeltQueue> q = makeQueue();
    EXPECT_EQ(q->read(in, c.version), c.returned);
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(order(q->getComplete()), "ax1");
    EXPECT_EQ(order(q->getIncomplete()), "bx1 ax1");
    ASSERT_TRUE(q->current);
    EXPECT_EQ(q->current->recipe, b);
    EXPECT_EQ(q->current->fuel, 60);
  }
  // An index past the units: all finished, nothing current.
  RecordWriter past;
  past.u8(2).name("a").u16(3).name("b").u16(4).u8(7).u16(0);
  rt::Ref<SmeltQueue> q = makeQueue();
  // The 0 returned here is the extra number from the record, not a count or an error.
  EXPECT_EQ(q->read(past.input(), 20), 0);
  EXPECT_FALSE(q->current);
  EXPECT_EQ(order(q->getComplete()), "bx1 ax1");
}

TEST_F(SmeltQueueTest, ACopyKeepsTheListsAndTheCurrentWork) {
  rt::Ref<Recipe> a = plain("a"), b = plain("b");
  rt::Ref<SmeltQueue> q = makeQueue();
  q->addSmeltItem(a, 2);
  q->addSmeltItem(b, 1);
  // This finishes one a, leaving the second a current and b waiting.
  q->handleTick(1000);
  q->handleTick(10.5);
  rt::Ref<SmeltQueue> copy = makeQueue();
  copy->copyFrom(q);
  EXPECT_NE(copy->current, q->current);
  EXPECT_EQ(copy->current->recipe, a);
  // 10.5 units of work take 10 whole units from 125. The carried half stays with the source, just
  // as it does in a record.
  EXPECT_EQ(copy->current->fuel, 115);
  EXPECT_EQ(copy->current->partial, 0);
  EXPECT_EQ(order(copy->getIncomplete()), "bx1");
  EXPECT_EQ(order(copy->getComplete()), "ax1");
  q->removeItems(b, 1, false);
  EXPECT_EQ(order(copy->getIncomplete()), "bx1");  // the lists are its own
}

}  // namespace
