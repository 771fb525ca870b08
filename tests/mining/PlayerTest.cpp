#include "mining/Player.hpp"

#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/VersionedStateWriter.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;
using mining::Skill;

namespace {

class PlayerTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Skill::load(element(R"(<skill id="mining"><stat id="dig" value="3"/></skill>)"), rt::String("data/core/"),
                rt::Dynamic());
    type = rt::make<PlayerInfo>(view(R"(<player id="hero"><skill id="mining" maxLevel="5"/></player>)"));
  }
  void TearDown() override {
    Skill::reset();
    ModelFixture::TearDown();
  }
  rt::Ref<Player> make() { return rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic()); }
  rt::Ref<PlayerInfo> type;
};

TEST_F(PlayerTest, RecordHoldsTheStatsThenTheSkills) {
  rt::Ref<Player> p = make();
  p->stats->get("full")->tempBuff(4, 90);
  p->skills->set("mining", 2);
  auto out = rt::make<rt::io::BytesOutput>();
  p->write(out);
  RecordWriter golden;
  golden.stat("full", 0, 4, 90, 81).end().skill("mining", 2).end();
  EXPECT_EQ(bytesOf(out), golden.bytes);

  rt::Ref<Player> back = make();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->stats->getInt("full"), 4);
  EXPECT_EQ(back->skills->get("mining"), 2);
  EXPECT_EQ(back->stats->getInt("dig"), 6);  // the skill part of the base comes back with the skills
}

TEST_F(PlayerTest, OldRecordsReadTheOneByteTime) {
  RecordWriter rec;
  rec.stat("full", 1, 2, 200, 70).end().skill("mining", 1).end();
  rt::Ref<Player> p = make();
  p->read(rec.input(), 70);
  EXPECT_EQ(p->stats->get("full")->getTime(), 200);
  EXPECT_EQ(p->skills->get("mining"), 1);
}

TEST_F(PlayerTest, RecordsUpToVersion65CarryTheStatesPartsFirst) {
  minetest::StateRecord state;
  state.flags = {"met_king"};
  state.vars = {{"gold", 12}};
  state.contacts = {{"king", std::string("hi")}};
  for (int version : {60, 65, 66}) {
    SCOPED_TRACE(version);
    RecordWriter rec;
    if (version <= 65) rec.bytes = minetest::VersionedStateWriter::write(state, version);
    rec.stat("speed", 3, 0, 0, version).end().skill("mining", 1).end();
    rt::Ref<Player> p = make();
    rt::Ref<rt::io::BytesInput> in = rec.input();
    p->read(in, version);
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
  auto ride = rt::make<mining::world::Vehicle>(nullptr);
  p->set_vehicle(ride);
  p->set_vehicle(ride);
  EXPECT_EQ(p->__flags & 2, 2);
  p->set_vehicle(nullptr);
  EXPECT_EQ(p->__flags & 2, 0);
  EXPECT_EQ(mounts, 2);
}

}  // namespace
