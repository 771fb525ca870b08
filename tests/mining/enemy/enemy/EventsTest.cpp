// The events an enemy announces for the other players and what the object
// watcher makes of them: moves always, the hidden state and the defence only
// from the game that drives the area; the hidden and defence events read
// back as written and change a copy only when they differ from it.

#include <string>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/event/UpdateDefense.hpp"
#include "mining/network/event/UpdateHidden.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Enemy;
using mining::enemy::SetTileEvent;
using mining::network::WatchObject;
using orvexfl::transition::ActionKeyScope;

class EnemyEventsTest : public playertest::LocalPlayerFixture {
 protected:
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<Enemy> placed() {
    auto d = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(
        rt::make<orvexfl::XmlPath>(model_test::element("<enemy id='mole' health='10'/>"), rt::String(""))));
    rt::Ref<Enemy> e = rt::cast<Enemy>(d->create(rt::Dynamic(32), rt::Dynamic(48)));
    field->addObject(e);
    if (e->__id < 0) e->__assignId();
    return e;
  }
  template <class E>
  static rt::Ref<E> roundTrip(const rt::Ref<E>& e, int32_t* size = nullptr) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    if (size) *size = out->getBytes()->length();
    auto back = rt::make<E>();
    back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
    return back;
  }
};

TEST_F(EnemyEventsTest, AMoveEventCarriesItsTargetAndSpeedAndTheHiddenNamesAreOne) {
  auto e = rt::make<SetTileEvent>(Enemy::ESET_TILE, 3, -2, 1.5);
  EXPECT_EQ(e->type.str().std(), "eset_tile");
  EXPECT_EQ(e->x, 3);
  EXPECT_EQ(e->y, -2);
  EXPECT_EQ(e->speed, 1.5);
  EXPECT_FALSE(e->bubbles);
  EXPECT_FALSE(e->cancelable);
  EXPECT_EQ(Enemy::EMOVE_TO.str().std(), "emove_to");
  EXPECT_EQ(Enemy::DIG_TILE.str().std(), "dig_tile");

  // A listener under either name of the hidden and defence events hears the same dispatch.
  rt::Ref<Enemy> mole = placed();
  int heard = 0;
  auto count = rt::fn([&](rt::Ref<rt::Event>) { ++heard; });
  mole->addEventListener(Enemy::HIDDEN, count);
  mole->addEventListener(mining::world::AttackableObject::HIDDEN, rt::fn([&](rt::Ref<rt::Event>) { ++heard; }));
  mole->addEventListener(Enemy::UPDATE_DEFENSE, rt::fn([&](rt::Ref<rt::Event>) { ++heard; }));
  mole->setHidden(true);
  EXPECT_EQ(heard, 2);
  mole->setVulnerable(3, 1);
  EXPECT_EQ(heard, 3);
}

TEST_F(EnemyEventsTest, TheWatcherSendsTheHiddenStateAndDefenceOfAnEnemyInAnAreaThisGameDrives) {
  rt::Ref<Enemy> mole = placed();
  nettest::RecordingSend out;
  auto watch = rt::make<WatchObject>(mole, out.fn);
  {
    ActionKeyScope world(false);  // not a player's action: sent all the same
    mole->setHidden(true);
    mole->setVulnerable(4, -1);
  }
  ASSERT_EQ(out.events.size(), 2u);
  auto hidden = rt::as<ev::UpdateHidden>(out.events[0]);
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->hidden);
  EXPECT_EQ(hidden->getCode(), 117);
  auto defense = rt::as<ev::UpdateDefense>(out.events[1]);
  ASSERT_TRUE(defense);
  EXPECT_EQ(defense->front_defense, 4);
  EXPECT_EQ(defense->back_defense, -1);
  EXPECT_EQ(defense->getCode(), 116);

  // A game that has joined and whose player is elsewhere does not drive the area.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  mole->setHidden(false);
  mole->setVulnerable(-1, -1);
  EXPECT_EQ(out.events.size(), 2u);
  mining::network::Client::instance = nullptr;

  // Moves are sent whatever the flag (only the owner announces them).
  {
    ActionKeyScope world(false);
    mole->dispatchEvent(rt::make<SetTileEvent>(Enemy::ESET_TILE, 3, 4, 2));
    mole->dispatchEvent(rt::make<SetTileEvent>(Enemy::EMOVE_TO, 80, 96, 1));
    mole->dispatchEvent(rt::make<SetTileEvent>(Enemy::DIG_TILE, 3, 5, 0.5));
  }
  ASSERT_EQ(out.events.size(), 5u);
  EXPECT_EQ(out.events[2]->getCode(), 109);
  EXPECT_EQ(out.events[3]->getCode(), 110);
  EXPECT_EQ(out.events[4]->getCode(), 111);
  watch->stop();
}

TEST_F(EnemyEventsTest, HiddenAndDefenceEventsReadBackAndChangeACopyOnlyWhenTheyDiffer) {
  rt::Ref<Enemy> mole = placed();
  int32_t size = 0;
  auto hidden = roundTrip(rt::make<ev::UpdateHidden>(mole, true), &size);
  EXPECT_EQ(size, 4);  // u24 id + u8
  EXPECT_EQ(hidden->object.get(), mole.get());
  EXPECT_TRUE(hidden->hidden);
  EXPECT_TRUE(hidden->isValid());
  EXPECT_TRUE(hidden->blockSendEvents());
  auto defense = roundTrip(rt::make<ev::UpdateDefense>(mole, 70000, -1), &size);
  EXPECT_EQ(size, 7);  // u24 id + two i16
  EXPECT_EQ(defense->front_defense, 32767);  // clamped to the wire's range
  EXPECT_EQ(defense->back_defense, -1);

  int hiddenEvents = 0, defenseEvents = 0;
  mole->addEventListener(Enemy::HIDDEN, rt::fn([&](rt::Ref<rt::Event>) { ++hiddenEvents; }));
  mole->addEventListener(Enemy::UPDATE_DEFENSE, rt::fn([&](rt::Ref<rt::Event>) { ++defenseEvents; }));
  for (int i = 0; i < 2; ++i) {
    hidden->execute(nullptr);
    defense->execute(nullptr);
  }
  EXPECT_TRUE(mole->_hidden);
  EXPECT_EQ(hiddenEvents, 1);  // the second replay finds nothing to change
  EXPECT_EQ(mole->front_defense, 32767);
  EXPECT_EQ(defenseEvents, 1);

  // A byte other than 1 reads as shown.
  auto out = rt::make<rt::io::BytesOutput>();
  out->writeUInt24(mole->__id);
  out->writeByte(2);
  auto shown = rt::make<ev::UpdateHidden>();
  shown->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_FALSE(shown->hidden);
  // A plain world object cannot take them.
  auto rock = rt::make<mining::world::Object>(nullptr, 0, 0);
  EXPECT_FALSE(rt::make<ev::UpdateHidden>(rock, true)->isValid());
  EXPECT_FALSE(rt::make<ev::UpdateDefense>(rock, 1, 1)->isValid());
}

}  // namespace
