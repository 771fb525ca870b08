// The enemy object in an area: which side it is on, whether it is seen,
// whom it blocks, its sub-objects, moves towards a target, its tint, the
// damage cap, and what a kill does (loot, the killer's count, scripts and
// achievement).

#include "mining/enemy/Enemy.hpp"

#include <string>
#include <vector>

#include "mining/MyAchievements.hpp"
#include "mining/State.hpp"
#include "lerp/LerpSprite.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/BasicObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Trace.hpp"

namespace {

using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;

class EnemyTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    model_test::traces().clear();
    previousTrace_ = rt::Trace::setFunction(&model_test::captureTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previousTrace_);
    LocalPlayerFixture::TearDown();
  }
  // A definition from the inner text of an "enemy" element, registered.
  static rt::Ref<EnemyInfo> def(const std::string& id, const std::string& attrs = "",
                                const std::string& inner = "") {
    auto d = rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        model_test::element("<enemy id='" + id + "' health='10' " + attrs + ">" + inner + "</enemy>"),
        rt::String("data/core/"))));
    mining::world::ObjectInfo::loadInfo(d);
    return d;
  }
  static rt::Ref<Enemy> make(const rt::Ref<EnemyInfo>& d, int x = 32, int y = 48) {
    return rt::cast<Enemy>(d->create(rt::Dynamic(x), rt::Dynamic(y)));
  }
  rt::Ref<Enemy> placed(const std::string& id, const std::string& attrs = "", const std::string& inner = "",
                        int x = 32, int y = 48) {
    rt::Ref<Enemy> e = make(def(id, attrs, inner), x, y);
    field->addObject(e);
    return e;
  }
  static bool traced(const std::string& text) {
    for (const std::string& l : model_test::traces())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  rt::TraceFn previousTrace_ = nullptr;
};

TEST_F(EnemyTest, TheDefinitionDecidesTheSideAndThePassingOfPlayers) {
  struct Case {
    const char* attrs;
    bool hostile, passPlayer;
    int32_t maxDamage;
  };
  const Case cases[] = {
      {"", true, false, 1000000},
      {"friendly='true' hostile='true'", false, true, 1000000},  // friendly wins
      {"hostile='false'", false, false, 1000000},
      {"hostile='no'", true, false, 1000000},  // anything but "false" keeps it on
      {"passPlayer='true'", true, true, 1000000},
      {"passPlayer='yes'", true, false, 1000000},  // only "true" turns it on
      {"max_damage='25'", true, false, 25},
      {"max_damage='lots'", true, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    rt::Ref<Enemy> e = make(def("e" + std::to_string(++n), c.attrs));
    EXPECT_EQ(e->isHostile(), c.hostile);
    EXPECT_EQ(e->passPlayer, c.passPlayer);
    EXPECT_EQ(e->shouldPass(e), c.passPlayer);  // no sprite: only passPlayer lets players through
    EXPECT_EQ(e->max_damage, c.maxDamage);
    EXPECT_EQ(e->modifyAttack(5000000, rt::Dynamic()), std::min(5000000, c.maxDamage));
    EXPECT_EQ(e->getLayer(), mining::world::ObjectLayer::ENEMY_LAYER);
  }
}

TEST_F(EnemyTest, AHostileFlagWakesAnUnhurtEnemyAndAnyWoundKeepsItHostile) {
  rt::Ref<mining::Player> me = local();
  app->state = me->state;
  rt::Ref<Enemy> e = make(def("guard", "hostileFlag='alarm'"));
  EXPECT_EQ(e->hostileFlag.std(), "alarm");
  EXPECT_FALSE(e->isHostile());
  e->health = 9;
  EXPECT_TRUE(e->isHostile());  // hurt: hostile whatever the flag says
  e->health = 10;
  me->state->setFlag(rt::String("alarm"), true);
  EXPECT_TRUE(e->isHostile());
  me->state->setFlag(rt::String("alarm"), false);
  app->state = nullptr;
  EXPECT_TRUE(e->isHostile());  // no game state: hostile
  EXPECT_TRUE(make(def("calm", "hostileFlag=''"))->hostileFlag.isNull());
}

TEST_F(EnemyTest, AHiddenEnemyIsSeenOnlyByAPlayerWhoSeesHiddenThings) {
  struct Case {
    const char* name;
    const char* attrs;
    bool hidden, player, seesHidden;
    double alpha;  // of its sprite; < 0: no sprite
    bool ignoreSpirit;
    bool visible, attackable;
  };
  const Case cases[] = {
      {"plain", "", false, true, false, -1, false, true, true},
      {"hidden, unseen", "", true, true, false, -1, false, false, false},
      {"hidden, seen", "", true, true, true, -1, false, true, true},
      {"hidden, no local player", "", true, false, false, -1, false, true, true},
      {"transparent sprite", "", false, true, false, 0, false, false, false},
      {"shown sprite", "", false, true, false, 0.5, false, true, true},
      {"spirit", "spirit='true'", false, true, false, -1, false, true, false},
      {"spirit, spirit attack", "spirit='true'", false, true, false, -1, true, true, true},
      {"friendly", "friendly='true'", false, true, false, -1, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->player = nullptr;
    if (c.player) {
      rt::Ref<mining::Player> me = local();
      me->viewHidden->set(rt::Dynamic(c.seesHidden));
    }
    rt::Ref<Enemy> e = make(def("h" + std::to_string(++n), c.attrs));
    e->_hidden = c.hidden;
    if (c.alpha >= 0) {
      e->renderer = rt::make<lerps::LerpSprite>();
      e->renderer->set_alpha(c.alpha);
    }
    EXPECT_EQ(e->isVisible(), c.visible);
    EXPECT_EQ(e->canBeAttacked(rt::Dynamic(), c.ignoreSpirit), c.attackable);
    if (!c.visible) {
      EXPECT_EQ(e->attackPower(rt::Dynamic(5), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(false)), 0);
      EXPECT_FALSE(e->isBlocking(nullptr));
    }
    e->renderer = nullptr;
  }
}

TEST_F(EnemyTest, EnemiesOfOneSideLetEachOtherPassAndEnemiesOfTwoSidesNever) {
  struct Case {
    const char* name;
    const char* mine;   // attributes of the enemy asked
    const char* theirs; // attributes of the definition asking
    const char* mineTargets;
    const char* theirTargets;
    bool blocks;
  };
  const Case cases[] = {
      {"no passing", "", "", "", "", true},
      {"the other passes enemies", "", "passEnemies='true'", "", "", false},
      {"this one passes enemies", "passEnemies='true'", "", "", "", false},
      {"both pass, friendly", "passEnemies='true' friendly='true'", "passEnemies='true' friendly='true'", "", "", false},
      {"different sides, both pass", "passEnemies='true' friendly='true'", "passEnemies='true'", "", "", true},
      {"the other attacks this one", "", "passEnemies='true'", "", "<target id='MINE'/>", true},
      {"this one attacks the other", "passEnemies='true'", "", "<target id='THEIRS'/>", "", true},
      {"both pass, each attacks the other", "passEnemies='true'", "passEnemies='true'", "<target id='THEIRS'/>",
       "<target id='MINE'/>", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mineId = "m" + std::to_string(++n), theirsId = "t" + std::to_string(n);
    auto fill = [&](std::string s) {
      for (auto [from, to] : {std::pair{std::string("MINE"), mineId}, {std::string("THEIRS"), theirsId}})
        if (auto at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
      return s;
    };
    rt::Ref<EnemyInfo> theirs = def(theirsId, c.theirs, fill(c.theirTargets));
    rt::Ref<Enemy> e = make(def(mineId, c.mine, fill(c.mineTargets)));
    EXPECT_EQ(e->isBlocking(theirs), c.blocks);
  }
  rt::Ref<Enemy> e = make(def("lone", "passEnemies='true'"));
  EXPECT_TRUE(e->isBlocking(nullptr));  // anything that is no enemy is blocked
  EXPECT_TRUE(make(def("ghost", "spirit='true'"))->isBlocking(nullptr) == false);
  // The definition's own rule, asked by name from scripts.
  EXPECT_TRUE(def("wall")->blockObject(def("any")));
  EXPECT_FALSE(def("pack", "passEnemies='true'")->blockObject(def("wolf2")));
  EXPECT_TRUE(def("pack2", "passEnemies='true'")->blockObject(def("dove", "friendly='true'")));
}

TEST_F(EnemyTest, SubObjectsAreBuiltPlacedAndTakenAlongWithTheEnemy) {
  mining::world::ObjectInfo::loadInfo(
      rt::make<mining::world::BasicObjectInfo>(model_test::view("<object id='tail' name='tail' layer='item'/>")));
  rt::Ref<Enemy> e = make(def("beast", "",
                              "<object id='tail'/><object id='nosuch'/>"
                              "<object id2='x' name='horn' offsetX='4' offsetY='-16' layer='item'/>"),
                          32, 48);
  EXPECT_TRUE(traced("No Object found: nosuch"));
  ASSERT_TRUE(e->subobjects);
  ASSERT_EQ(e->subobjects->length(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(e->subobjects->get(i)->parent.get(), e.get());
  rt::Ref<mining::world::Object> horn = e->getObjectByName(rt::String("horn"));
  ASSERT_TRUE(horn);
  EXPECT_EQ(e->getObjectByName(rt::String("tail")).get(), e->subobjects->get(0).get());
  EXPECT_FALSE(e->getObjectByName(rt::String("wing")));

  e->__assignId();
  EXPECT_GE(horn->__id, 0);
  EXPECT_GE(e->__id, 0);
  field->addObject(e);
  EXPECT_TRUE(field->objects->contains(horn.get()));
  EXPECT_EQ(horn->getArea(), field);
  EXPECT_EQ(horn->xPos, 32 + horn->offsetX);
  EXPECT_EQ(horn->yTile, 48 + horn->offsetY);
  e->remove();
  EXPECT_FALSE(field->objects->contains(horn.get()));
  EXPECT_FALSE(field->objects->contains(e.get()));
  e->__recycleId();
  EXPECT_LT(horn->__id, 0);
  EXPECT_LT(e->__id, 0);
  EXPECT_FALSE(make(def("plainbeast"))->subobjects);  // no "object" child: none, not empty
}

TEST_F(EnemyTest, MovingIntoRangeOverlapsTheTargetByOnePixel) {
  rt::Ref<Enemy> target = placed("post", "", "", 32, 48);
  rt::Ref<Enemy> e = placed("hunter", "", "", 32 + 16 + 10, 48);
  rt::Ref<orvex::display::IPoint2D> p = e->moveIntoRange(target);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 32 + 16 + 10 - 11);
  EXPECT_EQ(p->y, 48);
  EXPECT_EQ(p.get(), Enemy::point.get());  // the shared point
  e->setPosition(p->x, p->y);
  EXPECT_FALSE(e->moveIntoRange(target));  // touching already
  rt::Ref<Enemy> above = placed("bat", "", "", 32, 48 - 16 - 5);
  p = above->moveIntoRange(target);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->y, 48 - 16 - 5 + 6);
}

TEST_F(EnemyTest, ATileStepWithoutSpriteArrivesAtOnceAndAStationaryEnemyIsNeverPushed) {
  rt::Ref<Enemy> e = placed("walker", "", "", 0, 0);
  int done = 0;
  e->setTile(3, 0, 2.0, rt::fn([&]() { ++done; }));
  EXPECT_EQ(e->xPos, 48);
  EXPECT_EQ(e->yTile, 0);
  EXPECT_EQ(done, 1);

  rt::Ref<Enemy> rock = placed("rock", "speed='0'", "", 64, 48);
  EXPECT_TRUE(rock->canEnterTile(100, -100));  // stationary: any cell
  rock->knockback(32);
  EXPECT_EQ(rock->xPos, 64);
}

TEST_F(EnemyTest, TintMultipliesTheChannelsAndAnUnchangedTintDoesNothing) {
  rt::Ref<Enemy> e = make(def("red", "color='FF8000' colorScale='2'"));
  EXPECT_EQ(e->color, 0xFF8000);
  EXPECT_EQ(e->colorScale, 2);
  auto sprite = rt::make<platform::display::Sprite>();
  e->tint(sprite);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 2.0);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->greenMultiplier, 128 * 2 / 255.0);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->blueMultiplier, 0);
  e->changeTint(0x00FF00, 1);
  EXPECT_EQ(e->color, 0x00FF00);
  EXPECT_EQ(e->colorScale, 1);
  e->tint(sprite);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->greenMultiplier, 1);
  EXPECT_DOUBLE_EQ(sprite->getColorTransform()->redMultiplier, 0);
}

TEST_F(EnemyTest, APlayersKillCountsRunsTheScriptsAndGainsTheAchievementForThisGamesPlayerOnly) {
  auto achievements = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
  ASSERT_TRUE(achievements);
  achievements->add(rt::Xml::parseElement(rt::String("<achievement id='slayer'/>")), "data/");
  playertest::defineItem("<item id='fang'/>");
  const auto onKill = "<onKill><action>trace(\"onKill \" + this.id + \" \" + this.count)</action></onKill>";
  const auto scripts =
      "<loot id='fang' count='2'/>"
      "<defeatedBy><action>trace(\"defeated by \" + killer.getId())</action></defeatedBy>"
      "<onDeath><action>trace(\"died, killer \" + (killer != null))</action></onDeath>";
  int n = 0;
  for (bool isLocal : {false, true}) {
    SCOPED_TRACE(isLocal);
    model_test::traces().clear();
    achievements->clear();
    rt::Ref<mining::Player> hunter = isLocal ? local(type(onKill)) : remote(type(onKill));
    if (!isLocal) local();
    rt::Ref<Enemy> e = placed("wolf" + std::to_string(++n), "kill_achievement='slayer'", scripts);
    e->loseHealth(50, 0, rt::Dynamic(hunter));
    EXPECT_EQ(e->health, 0);
    EXPECT_FALSE(e->getArea());  // gone from the area
    EXPECT_EQ(hunter->state->getKillCount(e->infoId()), 1);
    EXPECT_EQ(traced("onKill " + e->infoId().std() + " 1"), isLocal);
    EXPECT_EQ(traced("defeated by hero"), isLocal);  // definition scripts run for this game's player
    EXPECT_TRUE(traced("died, killer true"));
    EXPECT_EQ(achievements->hasAchievement(rt::String("slayer")), isLocal);
    // The loot of the kill.
    rt::Dynamic loot = e->getLoot(nullptr, true);
    rt::Ref<mining::enemy::LootIterator> it = loot.as<mining::enemy::LootIterator>();
    ASSERT_TRUE(it);
    ASSERT_TRUE(it->hasNext());
    rt::Ref<mining::item::ItemXmlCt> got = it->next();
    EXPECT_EQ(got->item->id.std(), "fang");
    EXPECT_EQ(got->count, 2);
  }
  // A kill by anything but a player counts for nobody.
  rt::Ref<mining::Player> me = local();
  rt::Ref<Enemy> victim = placed("deer");
  rt::Ref<Enemy> other = placed("bear");
  victim->loseHealth(50, 0, rt::Dynamic(other));
  EXPECT_FALSE(victim->getArea());
  EXPECT_EQ(me->state->getKillCount(rt::String("deer")), 0);
}

TEST_F(EnemyTest, TheBlockLayerOfACellOfNoChunkReadsEmptyAndMakesNoChunk) {
  rt::Ref<Enemy> e = placed("digger");
  EXPECT_EQ(e->getTileBlockId(5000, 5000), -1);
  EXPECT_FALSE(field->floor->findChunk(5000 >> 4, 5000 >> 4));
  EXPECT_EQ(make(def("nowhere"))->getTileBlockId(0, 0), -1);  // in no area
}

TEST_F(EnemyTest, TheHoverTextIsTheFirstTooltipWhoseTestPasses) {
  orvex::common::Lang::loadLanguage(
      *rt::Xml::parseElement(rt::String("<lang id='en'><section id='object.tooltip'><text id='enemy'>Attack</text>"
                                        "<text id='pet'>Pet</text></section><section id='beasts'>"
                                        "<text id='tame'>Tame</text></section></lang>")),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  rt::Ref<mining::Player> me = local();
  struct Case {
    const char* inner;
    const char* text;  // null: no hover text
  };
  const Case cases[] = {
      {"<tooltip if='false' id='pet'/><tooltip section='beasts' id='tame'/>", "Tame"},
      {"<tooltip if='player != null'>'p' + 'et'</tooltip>", "Pet"},
      {"<tooltip if='false' id='pet'/>", nullptr},
      {"<tooltip id='missing'/>", nullptr},
      {"<tooltip>nosuchfunction(</tooltip>", nullptr},  // a broken script is traced, its id is "null"
      {"", nullptr},  // no tooltip and no weapon for it
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    rt::Dynamic t = make(def("t" + std::to_string(++n), "", c.inner))->getAction(me);
    if (!c.text) {
      EXPECT_TRUE(t.isNull());
      continue;
    }
    auto m = t.as<orvex::common::mutables::Mutable>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get().toString().std(), c.text);
  }
  EXPECT_TRUE(traced("Script Error: "));
}

}  // namespace
