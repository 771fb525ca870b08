// The dragon boss, frame by frame: asleep, woken by a blow, its flight of
// moves between the hover point and home, the idle cycles back to sleep; a
// breath at what stands in front; roars from a block, a script or the
// network; its record and its reset when it leaves the stage.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/enemy/Dragon.hpp"
#include "mining/enemy/DragonRenderer.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/support/FighterFixture.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/io/BytesInput.hpp"
#include "support/LiveCensus.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using fightertest::FighterFixture;
using mining::enemy::Dragon;
using mining::enemy::DragonRenderer;

class DragonTest : public FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    sizedTile("wyvern_tile", 32, 32);
    for (const char* s : {"sleep", "idle", "hover", "roar", "hit", "hover_hit", "listen", "breath"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("wyvern.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='1'/>")));
    def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String(
            "<enemy id='wyvern' type='Dragon' health='40' tile='wyvern_tile' animation='wyvern'>"
            "<attack type='breath' range='6' animation='breath' state='standing'><projectile speed='2'/></attack>"
            "<attack type='breath' range='6' animation='breath' state='flying'><projectile speed='3'/></attack>"
            "</enemy>")),
        rt::String("data/core/"))));
    me->setPosition(-400, 48);  // far from the lair
  }
  void TearDown() override {
    dragon = nullptr;
    sprite = nullptr;
    def = nullptr;
    FighterFixture::TearDown();
  }
  void place(int32_t x = 320, int32_t y = 48) {
    dragon = rt::as<Dragon>(def->create(rt::Dynamic(x), rt::Dynamic(y)));
    ASSERT_TRUE(dragon);
    area->addObject(dragon);
    sprite = rt::as<DragonRenderer>(dragon->getRenderer());
    ASSERT_TRUE(sprite);
    // As the sprite enters the stage: its listeners, its first idle.
    sprite->init(rt::make<rt::Event>(rt::Event::ADDED_TO_STAGE));
    dragon->addEventListener(rt::String("update_attacks"), rt::fn([this](rt::Ref<orvexfl::events::IntEvent> e) {
                               announced.push_back(e->value);
                             }));
  }
  // Steps the hub by hand until `done` holds; false after `frames` frames.
  bool until(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      sprite->advanceFrame(1);
    }
    return done();
  }
  std::string shown() const { return sprite->animation.isNull() ? "" : sprite->animation.std(); }

  rt::Ref<mining::enemy::EnemyInfo> def;
  rt::Ref<Dragon> dragon;
  rt::Ref<DragonRenderer> sprite;
  std::vector<int32_t> announced;
};

TEST_F(DragonTest, ASleepingDragonWokenByABlowFliesItsRoundAndSleepsAgain) {
  place();
  const int32_t homeX = dragon->xPos, homeY = dragon->yTile;
  EXPECT_EQ(dragon->attacks, -1);
  EXPECT_FALSE(dragon->isHostile());
  EXPECT_EQ(shown(), "wyvern.sleep");
  EXPECT_EQ(sprite->MIN_HEIGHT, homeY);
  EXPECT_DOUBLE_EQ(sprite->getSoundRange(0), 2.0);
  EXPECT_DOUBLE_EQ(sprite->getSoundRange(1), 2.0);
  // Asleep it stays asleep, frame after frame, and a gain of health does not wake it.
  EXPECT_FALSE(until([&] { return dragon->attacks != -1; }, 60));
  dragon->health = 30;
  dragon->addHealth(5);
  EXPECT_EQ(dragon->attacks, -1);
  EXPECT_FALSE(sprite->awakened);
  EXPECT_FALSE(until([&] { return dragon->attacks != -1; }, 20));

  // A blow with an attacker: awake at home, the hit reaction.
  dragon->loseHealth(5, 0, rt::Dynamic(me), nullptr, 1, false);
  EXPECT_EQ(dragon->attacks, 0);
  EXPECT_TRUE(dragon->isHostile());
  EXPECT_EQ(announced, std::vector<int32_t>({0}));
  EXPECT_EQ(shown(), "wyvern.hit");
  EXPECT_TRUE(sprite->awakened);

  // The next idle: nothing in front, so it takes off (4, then 3 with the first move).
  struct Leg {
    int32_t attacks;  // while it flies this leg
    bool home;        // the leg ends at home
  };
  const Leg legs[] = {{3, false}, {2, false}, {1, false}, {0, true}};
  for (const Leg& leg : legs) {
    ASSERT_TRUE(until([&] { return dragon->attacks == leg.attacks && sprite->tracks && !sprite->tracks->isEmpty(); }))
        << leg.attacks;
    EXPECT_EQ(shown(), "wyvern.hover") << leg.attacks;
    ASSERT_TRUE(until([&] { return !sprite->tracks || sprite->tracks->isEmpty(); })) << leg.attacks;
    if (leg.home) {
      EXPECT_EQ(dragon->xPos, homeX);
      EXPECT_EQ(dragon->yTile, homeY);
      EXPECT_EQ(sprite->sleep_ct, DragonRenderer::SLEEP_CYCLES);
    } else {
      EXPECT_EQ(dragon->xPos, homeX + 144) << leg.attacks;
      // Between the top of flight and home (two tiles above home at most here).
      EXPECT_LE(dragon->yTile, homeY) << leg.attacks;
      EXPECT_GE(dragon->yTile, homeY - 32) << leg.attacks;
    }
  }
  EXPECT_EQ(announced, std::vector<int32_t>({0, 4, 3, 2, 1, 0}));

  // Thirty idle cycles at home, then asleep, healed, and it stays asleep.
  ASSERT_TRUE(until([&] { return dragon->attacks == -1; }, 30 * 8 + 40));
  EXPECT_EQ(announced.back(), -1);
  EXPECT_EQ(dragon->health, 40);
  EXPECT_FALSE(until([&] { return dragon->attacks != -1; }, 60));
  EXPECT_EQ(shown(), "wyvern.sleep");
}

TEST_F(DragonTest, ATargetInFrontDrawsABreathAndOneBehindMovesItOn) {
  place();
  dragon->loseHealth(1, 0, rt::Dynamic(me), nullptr, 1, false);
  ASSERT_EQ(dragon->attacks, 0);
  // The dragon faces left: the player stands 3 tiles ahead.
  me->setPosition(dragon->xPos - 48, dragon->yTile);
  ASSERT_TRUE(sprite->getClosest(nullptr));
  // The next idle (the end of the hit): a breath at the player, the standing one.
  ASSERT_TRUE(until([&] { return static_cast<bool>(sprite->__own_attack); }, 40));
  rt::Ref<mining::enemy::Attack> standing = sprite->getAttack();
  ASSERT_TRUE(standing);
  EXPECT_EQ(sprite->__own_attack.get(), standing.get());
  EXPECT_EQ(standing->xml->get(rt::String("state")), rt::String("standing"));
  EXPECT_EQ(dragon->attacks, 0);
  // The engine ends the breath: a flight starts (4, then 3 with the first move).
  EXPECT_FALSE(sprite->afterAttack(standing, rt::Dynamic(rt::Ref<rt::Object>(sprite))));
  EXPECT_EQ(dragon->attacks, 3);
  EXPECT_EQ(shown(), "wyvern.hover");
  // Flying, the flying breath is chosen.
  EXPECT_EQ(sprite->getAttack()->xml->get(rt::String("state")), rt::String("flying"));
  // A target only behind draws no breath.
  me->setPosition(dragon->xPos + 40, dragon->yTile);
  EXPECT_FALSE(sprite->getClosest(nullptr));
}

TEST_F(DragonTest, WithoutABreathForItsStateTheDragonStartsNothing) {
  def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String(
          "<enemy id='wyvern' type='Dragon' health='40' tile='wyvern_tile' animation='wyvern'>"
          "<attack type='breath' range='6' state='flying'><projectile/></attack></enemy>")),
      rt::String("data/core/"))));
  place();
  dragon->attacks = 0;
  me->setPosition(dragon->xPos - 48, dragon->yTile);
  EXPECT_FALSE(sprite->getAttack());
  EXPECT_FALSE(sprite->tryAttack());
  EXPECT_FALSE(sprite->currentAttack);
  EXPECT_FALSE(sprite->__own_attack);
}

TEST_F(DragonTest, RoarsFromABlockAScriptOrTheNetwork) {
  struct Case {
    const char* how;
    bool announces;
  };
  const Case cases[] = {{"blocked", true}, {"awaken", true}, {"network", false}};
  for (const Case& c : cases) {
    announced.clear();
    place();
    const std::string how = c.how;
    if (how == "blocked") {
      sprite->onBlocked(me, false);
    } else if (how == "awaken") {
      dragon->awaken();
    } else {
      auto e = rt::make<mining::network::event::DragonAttacks>(dragon, 0);
      ASSERT_TRUE(e->isValid());
      e->execute(nullptr);
    }
    EXPECT_EQ(dragon->attacks, 0) << how;
    EXPECT_EQ(shown(), "wyvern.roar") << how;
    EXPECT_TRUE(sprite->awakened) << how;
    EXPECT_EQ(announced.size(), c.announces ? 1u : 0u) << how;
  }
}

TEST_F(DragonTest, TheStateTravelsInTheRecordAndTheWatcher) {
  place();
  dragon->attacks = 3;
  dragon->spawnX = 0x01020304;
  dragon->spawnY = -2;
  auto out = rt::make<rt::io::BytesOutput>();
  dragon->writeData(out);
  std::vector<uint8_t> bytes = model_test::bytesOf(out);
  ASSERT_GE(bytes.size(), 9u);
  const std::vector<uint8_t> tail(bytes.end() - 9, bytes.end());
  EXPECT_EQ(tail, std::vector<uint8_t>({4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 3}));
  place();
  dragon->readData(rt::make<rt::io::BytesInput>(out->getBytes()), 200);
  EXPECT_EQ(dragon->attacks, 3);
  EXPECT_EQ(dragon->spawnX, 0x01020304);
  EXPECT_EQ(dragon->spawnY, -2);
  // The watcher sends each announced change.
  nettest::RecordingSend sends;
  auto watch = rt::make<mining::network::WatchObject>(dragon, sends.fn);
  dragon->attacks = 2;
  dragon->__updateAttacks();
  auto sent = sends.of<mining::network::event::DragonAttacks>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->attacks, 2);
  watch->stop();
}

TEST_F(DragonTest, LeavingTheStageLeavesItAsleepWholeAndHome) {
  place();
  const int32_t homeX = dragon->xPos, homeY = dragon->yTile;
  dragon->loseHealth(9, 0, rt::Dynamic(me), nullptr, 1, false);
  ASSERT_TRUE(until([&] { return dragon->xPos != homeX; }));
  announced.clear();
  sprite->destroy(rt::make<rt::Event>(rt::Atom("removedFromStage")));
  EXPECT_EQ(dragon->attacks, -1);
  EXPECT_EQ(dragon->xPos, homeX);
  EXPECT_EQ(dragon->yTile, homeY);
  EXPECT_EQ(dragon->health, 40);
  EXPECT_EQ(shown(), "wyvern.sleep");
  EXPECT_TRUE(announced.empty());
  // The heal given on the way does not wake it.
  EXPECT_FALSE(sprite->awakened);
}

TEST_F(DragonTest, ADragonThatFoughtAndLeftItsAreaLeavesNothingAlive) {
  // The flight's completions, the hit reactions and the shots all bind the
  // sprite so the cycle collector finds them.
  testsupport::expectNoLiveGrowth(
      [&] {
        auto ring = ascii_area::AsciiArea{{" "}}.named("lair_test").build();
        area = ring;
        place(64, 48);
        // The blow reaches the sprite as its health listener hears it (a real
        // loss would also leave the damage popup fading on the screen).
        sprite->damage(rt::make<mining::world::HealthEvent>(rt::Atom("change_health"), rt::Dynamic(me), -2));
        until([&] { return dragon->attacks == 2; });
        sprite->fireProjectile(-1, 0, sprite->getAttack(), nullptr);
        sprite->destroy(rt::make<rt::Event>(rt::Atom("removedFromStage")));
        ring->removeObject(dragon);
        dragon = nullptr;
        sprite = nullptr;
        announced.clear();
        area = field;
      },
      1, 3, [&] { orvexfl::DeveloperConsole::clear(); model_test::traces().clear(); });
}

}  // namespace
