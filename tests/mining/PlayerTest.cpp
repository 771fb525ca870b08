/*
 * Takes a player through its saved record and through the changes it announces to listeners. The
 * record tests compare or feed bytes made by PlayerRecordWriter from a plain shape, so reading and
 * writing are held against an independent description and not just against each other. Format
 * versions 60 to 81 are covered, with the differences that reading has to bridge. The remaining
 * tests count events for storages and vehicles.
 */
#include "mining/Player.hpp"

#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlayerRecordWriter.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;
using mining::Skill;

namespace {

class PlayerTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The skill gives 3 dig per level and the type allows 5 levels, so the levels used below stay
    // unclamped.
    Skill::load(element(R"(<skill id="mining"><stat id="dig" value="3"/></skill>)"), rt::String("data/core/"),
                rt::Dynamic());
    type = rt::make<PlayerInfo>(view(R"(<player id="hero"><skill id="mining" maxLevel="5"/></player>)"));
  }
  void TearDown() override {
    // The skill registry is static and would otherwise carry mining over into the next test.
    Skill::reset();
    ModelFixture::TearDown();
  }
  rt::Ref<Player> make() { return rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic()); }
  rt::Ref<PlayerInfo> type;
};

// The plain description of a fresh player's record, with its stats and skills.
mining::test::PlayerShape shapeOf(const rt::Ref<Player>& p) {
  // Just these four values come from the live player; stats, skills and the state's parts are
  // filled in by the test that needs them.
  mining::test::PlayerShape s;
  s.health = p->health;
  // A null id becomes no value at all, which keeps it apart from an empty text.
  s.difficulty = p->difficulty->id.isNull() ? std::nullopt : std::optional<std::string>(p->difficulty->id.std());
  s.stamina = p->stamina;
  s.oxygen = p->oxygen;
  return s;
}

TEST_F(PlayerTest, RecordHoldsTheStatsAndTheSkillsInTheirPlaces) {
  rt::Ref<Player> p = make();
  p->stickyItems = rt::make<rt::StringMap<bool>>();
  p->colors = rt::make<rt::StringMap<int32_t>>();
  p->offsets = rt::make<orvexfl::LayerManager::Offsets>();
  p->seen_items = rt::make<rt::StringMap<bool>>();
  p->stats->get("full")->tempBuff(4, 90);
  p->skills->set("mining", 2);
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  mining::test::PlayerShape golden = shapeOf(p);
  // A stat entry is the name, the permanent part, the temporary part and its time. dig has no
  // entry although mining at level 2 raises it, because that part is worked out again from the
  // skills: 2 * 3 = 6.
  golden.stats = {{"full", 0, 4, 90}};
  golden.skills = {{"mining", 2}};
  EXPECT_EQ(bytesOf(out), mining::test::PlayerRecordWriter::write(golden, 81));

  rt::Ref<Player> back = make();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->stats->getInt("full"), 4);
  EXPECT_EQ(back->skills->get("mining"), 2);
  EXPECT_EQ(back->stats->getInt("dig"), 6);  // the skill part of the base comes back with the skills
}

TEST_F(PlayerTest, OldRecordsReadTheOneByteTime) {
  rt::Ref<Player> p = make();
  mining::test::PlayerShape rec = shapeOf(p);
  // A time of 200 still fits one byte but lies above 127, so reading the byte as signed would give
  // -56.
  rec.stats = {{"full", 1, 2, 200}};
  rec.skills = {{"mining", 1}};
  p->read(mining::test::PlayerRecordWriter::input(mining::test::PlayerRecordWriter::write(rec, 70)), 70);
  EXPECT_EQ(p->stats->get("full")->getTime(), 200);
  EXPECT_EQ(p->skills->get("mining"), 1);
}

TEST_F(PlayerTest, RecordsUpToVersion65CarryTheStatesParts) {
  // 65 is the last version whose state parts are taken over and 66 the first where the state stays
  // untouched.
  for (int version : {60, 65, 66}) {
    SCOPED_TRACE(version);
    rt::Ref<Player> p = make();
    mining::test::PlayerShape rec = shapeOf(p);
    rec.flags = {"met_king"};
    rec.vars = {{"gold", 12}};
    rec.contacts = {{"king", std::string("hi")}};
    rec.stats = {{"speed", 3, 0, 0}};
    rec.skills = {{"mining", 1}};
    rt::Ref<rt::io::BytesInput> in =
        mining::test::PlayerRecordWriter::input(mining::test::PlayerRecordWriter::write(rec, version));
    p->read(in, version);
    // Nothing may be left over: a part skipped or read at the wrong width would shift the stats
    // and skills that are checked below.
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(p->state->getFlag("met_king"), version <= 65);
    EXPECT_EQ(p->state->getVar("gold"), version <= 65 ? 12 : 0);
    EXPECT_EQ(p->state->hasContact("king"), version <= 65);
    EXPECT_EQ(p->stats->getPermaInt("speed"), 3);
    EXPECT_EQ(p->skills->get("mining"), 1);
  }
}

TEST_F(PlayerTest, CoinsStorageIsMadeByConstructionAndKept) {
  rt::Ref<Player> p = make();
  std::vector<rt::Dynamic> added;
  p->addEventListener(Player::ADD_STORAGE, rt::fn([&](rt::Ref<rt::Event> e) {
    added.push_back(rt::cast<orvexfl::events::ObjectEvent>(e)->data);
  }));
  ASSERT_EQ(p->storage->size(), 1);
  rt::Ref<mining::item::Storage> coins = p->storage->get("coins");
  ASSERT_TRUE(coins);
  // Asked before getStorage, which would make the missing storage; hasStorage just looks.
  EXPECT_FALSE(p->hasStorage("gems"));
  EXPECT_EQ(p->getStorage("coins"), coins);
  EXPECT_TRUE(added.empty());  // announced once, while the player was built
  // Any other storage is made on first use, announced once and kept.
  rt::Ref<mining::item::Storage> gems = p->getStorage("gems");
  ASSERT_TRUE(gems);
  EXPECT_EQ(p->getStorage("gems"), gems);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].as<mining::item::Storage>(), gems);
}

TEST_F(PlayerTest, MountingSetsTheRidingFlagAndAnnouncesOnce) {
  rt::Ref<Player> p = make();
  int mounts = 0;
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) { ++mounts; }));
  auto ride = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  p->set_vehicle(ride);
  // Setting the vehicle already ridden announces nothing. The two events counted at the end are
  // the mounting and the change back to null.
  p->set_vehicle(ride);
  // The bit with value 2 in __flags is set while a vehicle is ridden and cleared with it.
  EXPECT_EQ(p->__flags & 2, 2);
  p->set_vehicle(nullptr);
  EXPECT_EQ(p->__flags & 2, 0);
  EXPECT_EQ(mounts, 2);
}

}  // namespace
