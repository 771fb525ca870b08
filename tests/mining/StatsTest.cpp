/*
 * Checks Stat, which adds up a base value, a permanent buff and a timed buff, and Stats, which
 * makes Stat objects by name, passes on their events and stores their buffs in a record. listen()
 * collects event types in firing order, so the tests compare both how many there are and their
 * sequence. The record tests compare against bytes built by RecordWriter, then read records back
 * across the change in the width of the time field. The last test covers the gold tint of a
 * sprite.
 */
#include "mining/Stats.hpp"

#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::Stat;
using mining::Stats;

namespace {

class StatsTest : public ModelFixture {
 protected:
  // Records the type of every event a dispatcher announces.
  void listen(const rt::Ref<rt::EventDispatcher>& d) {
    // The closure holds a bare pointer to the fixture, so a dispatcher must not announce anything
    // after the test object is gone.
    auto fn = rt::fn([this](rt::Ref<rt::Event> e) { heard.push_back(e->type.std()); });
    d->addEventListener(Stat::UPDATED, fn);
    d->addEventListener(Stat::UPDATE_TIME_EVENT, fn);
  }
  std::vector<std::string> heard;
};

using Events = std::vector<std::string>;
// The time event comes first, and the comparisons depend on that order.
const Events kBoth{"update_time", "updated"};

TEST_F(StatsTest, ValueCountsTheTemporaryBuffOnlyWhileItsTimeRuns) {
  auto s = rt::make<Stat>(rt::String("defense"));
  EXPECT_EQ(s->get(), 0);
  s->add(7);
  s->permaBuff(3);
  EXPECT_TRUE(s->tempBuff(-20, 2));
  // 7 + 3 - 20 = -10 while the buff runs; after two seconds only 7 + 3 = 10 is left.
  EXPECT_EQ(s->get(), -10);
  s->handleSecond();
  s->handleSecond();
  EXPECT_EQ(s->get(), 10);
  EXPECT_EQ(s->temp_buff, -20);  // kept, no longer counted
}

TEST_F(StatsTest, OperationsChangeAndAnnounceAsTheTableSays) {
  struct Case {
    const char* what;
    // Put straight into the fields, so that a row can start in any condition, including an amount
    // left over from an ended buff.
    int startTemp, startTime;
    std::function<bool(Stat&)> op;  // returns the operation's result (true for void ones)
    bool result;
    int temp, time;
    Events events;
  };
  // Duration alone decides whether a buff replaces the running one: 5 for 30 seconds beats 9 for
  // 20, while 50 for 20 seconds is refused because it is not longer. Ending or clearing a buff
  // sets the time to 0 and leaves the amount.
  const Case cases[] = {
      {"longer buff replaces", 9, 20, [](Stat& s) { return s.tempBuff(5, 30); }, true, 5, 30, kBoth},
      {"equal duration refused", 9, 20, [](Stat& s) { return s.tempBuff(50, 20); }, false, 9, 20, {}},
      {"zero amount refused", 0, 0, [](Stat& s) { return s.tempBuff(0, 100); }, false, 0, 0, {}},
      {"last second ends the buff", 5, 1, [](Stat& s) { s.handleSecond(); return true; }, true, 5, 0, kBoth},
      {"a second off a running buff", 5, 3, [](Stat& s) { s.handleSecond(); return true; }, true, 5, 2,
       {"update_time"}},
      {"no buff: the tick does nothing", 5, 0, [](Stat& s) { s.handleSecond(); return true; }, true, 5, 0, {}},
      {"clear keeps the amount", 5, 9, [](Stat& s) { s.clearTempBuff(); return true; }, true, 5, 0, kBoth},
      {"clear without a buff", 5, 0, [](Stat& s) { s.clearTempBuff(); return true; }, true, 5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = rt::make<Stat>(rt::String("speed"));
    s->temp_buff = c.startTemp;
    s->temp_buff_time = c.startTime;
    heard.clear();
    // Attached after the starting values are in place, so only the operation itself can be heard.
    listen(s);
    EXPECT_EQ(c.op(*s), c.result);
    EXPECT_EQ(s->temp_buff, c.temp);
    EXPECT_EQ(s->temp_buff_time, c.time);
    EXPECT_EQ(heard, c.events);
  }
}

TEST_F(StatsTest, CopyTakesTheBuffsAndAnnouncesOnlyAnUpdate) {
  auto s = rt::make<Stat>(rt::String("light"));
  s->base = 4;
  listen(s);
  auto peer = rt::make<Stat>(rt::String("other"));
  peer->perma_buff = 2;
  peer->temp_buff = 3;
  peer->temp_buff_time = 9;
  s->__copy(peer);
  s->__copy(peer);  // nothing differs: announced all the same
  EXPECT_EQ(heard, (Events{"updated", "updated"}));
  // Its own base 4 plus the copied 2 and 3 make 9. Base and id are not taken from the peer.
  EXPECT_EQ(s->get(), 9);
  EXPECT_EQ(s->id.std(), "light");
}

TEST_F(StatsTest, StatsMakeStatsOnFirstUseAndHearTheirEvents) {
  auto stats = rt::make<Stats>();
  // Asking for a number does not create the Stat, as the size of 0 below shows; get() does.
  EXPECT_EQ(stats->getInt("speed"), 0);
  EXPECT_EQ(stats->getPermaInt("speed"), 0);
  EXPECT_EQ(stats->stats->size(), 0);
  // Listening starts before the Stat exists, so Stats has to attach itself to each one it makes
  // for these events to arrive.
  listen(stats);
  rt::Ref<Stat> s = stats->get("speed");
  EXPECT_EQ(stats->get("speed"), s);
  s->add(2);
  s->permaBuff(1);
  EXPECT_EQ(heard, (Events{"updated", "update_time", "updated"}));
  EXPECT_EQ(stats->getInt("speed"), 3);
  EXPECT_EQ(stats->getPermaInt("speed"), 1);
}

TEST_F(StatsTest, RecordLeavesOutStatsWithoutASavedBuff) {
  auto stats = rt::make<Stats>();
  stats->get("base_only")->add(7);
  stats->get("cleared")->tempBuff(5, 10);
  stats->get("cleared")->clearTempBuff();
  stats->get("perma")->permaBuff(200);
  stats->get("temp")->tempBuff(-3, 300);
  auto out = rt::make<rt::io::BytesOutput>();
  stats->write(out);
  RecordWriter golden;
  // Two of the four stats are written. A base value alone is not saved, and "cleared" still holds
  // its amount 5 but has no time left.
  golden.stat("perma", 200, 0, 0, 81).stat("temp", 0, -3, 300, 81).end();
  EXPECT_EQ(bytesOf(out), golden.bytes);
}

TEST_F(StatsTest, RecordReadTakesTheTimeWidthOfItsVersion) {
  for (int version : {71, 72}) {
    SCOPED_TRACE(version);
    RecordWriter rec;
    // 600 does not fit in one byte, so it can only be read back where the time field is wider,
    // from 72 on. The 255 and -128 show that the permanent buff is unsigned and the temporary one
    // signed.
    rec.stat("full", 0, 20, version >= 72 ? 600 : 200, version).stat("defense", 255, -128, 7, version)
        .stat("full", 1, 2, 3, version).end().u8(0x5A);
    auto stats = rt::make<Stats>();
    stats->get("defense")->add(4);
    heard.clear();
    listen(stats);
    rt::Ref<rt::io::BytesInput> in = rec.input();
    stats->read(in, version);
    EXPECT_EQ(in->readByte(), 0x5A);  // stopped right after the terminator
    EXPECT_TRUE(heard.empty());
    rt::Ref<Stat> d = stats->get("defense");
    // The base set before the read survives, since the record does not carry it.
    EXPECT_EQ(d->base, 4);
    EXPECT_EQ(d->perma_buff, 255);
    EXPECT_EQ(d->temp_buff, -128);
    EXPECT_EQ(d->temp_buff_time, 7);
    rt::Ref<Stat> f = stats->get("full");  // the later entry wins
    EXPECT_EQ(f->perma_buff, 1);
    EXPECT_EQ(f->temp_buff_time, 3);
  }
}

TEST_F(StatsTest, ARecordWrittenIsReadBackWhole) {
  auto stats = rt::make<Stats>();
  // 65000 is above the signed 16-bit maximum of 32767, so reading the time as signed would give a
  // negative number.
  stats->get("full")->tempBuff(12, 65000);
  stats->get("defense")->permaBuff(9);
  auto out = rt::make<rt::io::BytesOutput>();
  stats->write(out);
  auto back = rt::make<Stats>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->getInt("full"), 12);
  EXPECT_EQ(back->get("full")->getTime(), 65000);
  EXPECT_EQ(back->getPermaInt("defense"), 9);
}

TEST_F(StatsTest, BuffsAreKeptWithinWhatTheRecordHolds) {
  auto s = rt::make<Stat>(rt::String("defense"));
  s->permaBuff(200);
  // 200 + 100 = 300 is kept at 255, and the later -400 would give -145 and is kept at 0.
  s->permaBuff(100);
  EXPECT_EQ(s->perma_buff, 255);
  EXPECT_TRUE(traced("Warning: stat defense: permanent buff 300 kept at 255"));
  s->permaBuff(-400);
  EXPECT_EQ(s->perma_buff, 0);
  // The previous call may have left the same warning, so the traces are emptied to show that the
  // next one warns by itself.
  traces().clear();
  listen(s);
  s->permaBuff(-1);  // already at the bottom: nothing changes, nothing is announced
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(traced("kept at 0"));

  EXPECT_TRUE(s->tempBuff(1000, 100000));
  EXPECT_EQ(s->temp_buff, 127);
  EXPECT_EQ(s->temp_buff_time, 65535);
  EXPECT_FALSE(s->tempBuff(5, 70000));  // no longer than what is left once kept in range
}

TEST_F(StatsTest, FieldsSetOutsideTheRangeAreWrittenClampedAndReadBack) {
  auto stats = rt::make<Stats>();
  rt::Ref<Stat> s = stats->get("odd");
  // Plain field writes go past the limits in permaBuff() and tempBuff(), so the writer has to
  // apply them again: -4 becomes 0, 300 becomes 127 and 70000 becomes 65535.
  s->perma_buff = -4;
  s->temp_buff = 300;
  s->temp_buff_time = 70000;
  auto out = rt::make<rt::io::BytesOutput>();
  stats->write(out);
  RecordWriter golden;
  golden.stat("odd", 0, 127, 65535, 81).end();
  EXPECT_EQ(bytesOf(out), golden.bytes);
  EXPECT_TRUE(traced("Warning: stat odd: temporary buff 300 kept at 127"));
  auto back = rt::make<Stats>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->get("odd")->temp_buff, 127);
}

TEST_F(StatsTest, ForcedWriteIsOneEntryOfTheSameLayout) {
  auto s = rt::make<Stat>(rt::String("speed"));
  s->base = 3;
  auto out = rt::make<rt::io::BytesOutput>();
  // Without the force argument, a Stat that has only a base writes nothing.
  s->write(out);
  EXPECT_TRUE(bytesOf(out).empty());
  s->write(out, true);
  RecordWriter golden;
  // The forced entry holds zeros and not the base 3. There is no end marker, because that belongs
  // to the list written by Stats.
  golden.stat("speed", 0, 0, 0, 81);
  EXPECT_EQ(bytesOf(out), golden.bytes);
}

TEST_F(StatsTest, TintMovesTheColourMultipliersTowardGold) {
  struct Case {
    double amount, r, g, b;
  };
  // Amount 2 reaches the target and amount 1 lies halfway. For red, that is (1 + 226/121) / 2 =
  // 0.5 + 113/121, about 1.43.
  const Case cases[] = {{0, 1, 1, 1}, {1, 0.5 + 113.0 / 121, 0.5 + 93.0 / 121, 0.5 + 16.0 / 121},
                        {2, 226.0 / 121, 186.0 / 121, 32.0 / 121}};
  for (const Case& c : cases) {
    auto sprite = rt::make<platform::display::Sprite>();
    platform::geom::ColorTransform start(1, 1, 1, 0.5, 10, 20, 30, 0);
    sprite->setColorTransform(start);
    // The same sprite is returned, so the call can be used inside an expression.
    EXPECT_EQ(Stat::tint(sprite, c.amount), sprite);
    rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
    EXPECT_NEAR(ct->redMultiplier, c.r, 1e-9);
    EXPECT_NEAR(ct->greenMultiplier, c.g, 1e-9);
    EXPECT_NEAR(ct->blueMultiplier, c.b, 1e-9);
    // Only the three colour multipliers move; alpha and the offsets keep their starting values.
    EXPECT_DOUBLE_EQ(ct->alphaMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct->greenOffset, 20);
  }
}

}  // namespace
