// The enemy sprite in a running game, stepped by hand: what it reads from
// its definition, sleeping and waking, the hit reaction chained back to idle,
// the hit flash, the script events, timed scripts, boss music, whom it
// attacks, moving by tiles and freely, the wrong-hour removal and the
// hidden view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/item/Identify.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/Lib.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Math.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "support/LiveCensus.hpp"
#include "support/Paths.hpp"
#include "orvex/common/Lang.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

namespace {

using mining::enemy::Enemy;
using mining::enemy::EnemyInfo;
using mining::enemy::EnemyRenderer;
using mining::world::HealthEvent;

// Side of a tile in pixels. Positions are written as multiples of it, so 4 * T is pixel 64 and a
// neighbour at 5 * T only touches the edge of an enemy 16 pixels wide.
constexpr int32_t T = 16;

// Puts a wolf tile with five animations, a local player and a stage under each test. Sprites move
// only when a test calls step, advanceFrame or a frame handler, so frame counts are exact. The
// inherited field is the area enemies stand in, and notes collects what their scripts report.
class EnemyRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // The tile and its animations are registered before any sprite is made. A state without a
    // registered animation resolves to another name, such as "enemy.roar", and the checks for
    // "wolf_t." names would fail.
    tiles::Tile::setTile(rt::String("wolf_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='wolf_t'/>")));
    // Every animation has 2 frames of 4 time units: 32 frames at 15 frames a second.
    for (const char* s : {"idle", "walk", "hit", "sleep", "attack"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("wolf_t.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    player = local();
    // The window count is global and changes behaviour: an open window holds back boss music and
    // lets the stage listener step a talking sprite. It is zeroed before and after each test.
    orvexfl::WindowCount::window_ct = 0;
  }
  void TearDown() override {
    // Some tests take their sprite off the stage themselves, hence the parent check. Sprites go
    // before the base fixture is torn down, so that they leave while the player and the field
    // still exist.
    for (const auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    player = nullptr;
    orvexfl::WindowCount::window_ct = 0;
    LocalPlayerFixture::TearDown();
  }

  // A definition "wolf" of health 20 over the tile "wolf_t".
  static rt::Ref<EnemyInfo> def(const std::string& attrs = "", const std::string& inner = "") {
    // Each call parses a new definition, so two enemies never share one by accident. The
    // attributes id, tile, health, width and height are already taken and must not be passed
    // again.
    return rt::make<EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='wolf' tile='wolf_t' health='20' width='16' height='16' " + attrs + ">" + inner +
                                          "</enemy>")),
        rt::String(""))));
  }
  // An enemy standing in the field at pixel (x, y), its scripts noting into `notes`.
  rt::Ref<Enemy> enemy(const std::string& attrs = "", const std::string& inner = "", int32_t x = 4 * T,
                       int32_t y = 4 * T, const rt::Ref<mining::world::Area>& in = nullptr) {
    auto e = rt::make<Enemy>(def(attrs, inner), x, y);
    // The variables may not exist yet on a new enemy. The note function is copied into them so
    // that the enemy's scripts can call it by name.
    if (!e->vars) e->vars = rt::make<rt::DynStringMap>();
    rt::Ref<rt::DynStringMap> note = noteVars();
    e->vars->set(rt::String("note"), note->get(rt::String("note")));
    (in ? in : field)->addObject(e);
    return e;
  }
  // The enemy's sprite, made and put on the stage.
  rt::Ref<EnemyRenderer> show(const rt::Ref<Enemy>& e) {
    rt::Ref<EnemyRenderer> r = rt::create<EnemyRenderer>(e);
    // The sprite knows its enemy from construction; this is the link back. Enemy::onScreen and
    // Enemy::shouldPass give different answers without it.
    e->renderer = r;
    // Entering the stage is what picks the first animation, sleep or idle. Health and visibility
    // that should influence the choice must therefore be set before show is called.
    platform::Lib::stage()->addChild(r);
    // This list holds a strong reference, so a test that checks that a sprite is freed has to
    // remove it from here first.
    shown.push_back(r);
    return r;
  }
  // Advances one frame per call. A single advanceFrame(n) is one large step instead, which the
  // timed-script test uses to check what is carried over.
  static void step(const rt::Ref<EnemyRenderer>& r, int frames) {
    for (int i = 0; i < frames; ++i) r->advanceFrame(1);
  }
  // Health changes before the event goes out, as the listener expects: from 20 with amount 5 it
  // sees health 15 and a change of -5. A negative amount is a gain, and nothing here stops health
  // at 0.
  static void lose(const rt::Ref<Enemy>& e, int32_t amount, const rt::Dynamic& attacker) {
    e->health -= amount;
    e->dispatchEvent(rt::make<HealthEvent>(HealthEvent::CHANGE_HEALTH, attacker, -amount));
  }
  int count(const std::string& note) const {
    int n = 0;
    for (const auto& s : notes) n += s == note;
    return n;
  }

  rt::Ref<mining::Player> player;
  std::vector<rt::Ref<EnemyRenderer>> shown;
};

TEST_F(EnemyRendererTest, ConstructionReadsTheDefinition) {
  struct Case {
    const char* attrs;
    double deltaFrame;
    int32_t hitColor;
    bool glow, floating, healthBar;
    const char* sleep;
    const char* bgm;
  };
  // The last row covers unusable values: 'zz' is no hexadecimal colour and gives 0, and glow='yes'
  // stays false because it is not 'true'.
  const Case cases[] = {
      {"", 0.25, 0, false, false, true, nullptr, nullptr},
      {"fps='30' hitColor='ff0000' glow='true' renderer='floating' sleep='sleep' bgm='boss'", 0.5, 0xFF0000, true, true,
       true, "sleep", "boss"},
      {"hitColor='zz' showDamage='false' glow='yes'", 0.25, 0, false, false, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    // The sprite is not put on the stage, so these values come from the constructor alone.
    rt::Ref<EnemyRenderer> r = rt::create<EnemyRenderer>(enemy(c.attrs));
    // The step is the rate divided by 60: 15 / 60 = 0.25 by default and 30 / 60 = 0.5. An
    // animation of 8 units therefore takes 8 / 0.25 = 32 frames by default.
    EXPECT_DOUBLE_EQ(r->deltaFrame, c.deltaFrame);
    EXPECT_EQ(r->hitColor, c.hitColor);
    EXPECT_EQ(r->glow, c.glow);
    EXPECT_EQ(r->floating, c.floating);
    EXPECT_EQ(r->sleep.isNull() ? "" : r->sleep.std(), c.sleep ? c.sleep : "");
    EXPECT_EQ(r->bgm.isNull() ? "" : r->bgm.std(), c.bgm ? c.bgm : "");
    bool bar = false;
    // The bar is searched for by type, so the check does not depend on its place among the
    // children.
    for (int32_t i = 0; i < r->get_numChildren(); ++i)
      bar = bar || rt::as<mining::renderer::ObjectHealthBar>(r->getChildAt(i));
    EXPECT_EQ(bar, c.healthBar);
    EXPECT_TRUE(r->__was_owner);
    EXPECT_EQ(r->resetCt, 0);
  }
}

TEST_F(EnemyRendererTest, TimedScriptsRunOnTheOwnerAndRestartWithTheirPeriodEverywhere) {
  const std::string scripts =
      "<cooldown frames='10'><action>note('a')</action></cooldown>"
      "<cooldown frames='4'><action>note('b')</action></cooldown>";
  rt::Ref<Enemy> e = enemy("", scripts);
  rt::Ref<EnemyRenderer> r = show(e);
  ASSERT_TRUE(r->cooldownXml);
  EXPECT_EQ(r->cooldownXml->length(), 2);
  // Timed scripts are addressed by negative ids in document order: -1 is the first cooldown
  // element and -2 the second.
  EXPECT_EQ(r->getCooldown(-1), 10);
  EXPECT_EQ(r->getCooldown(-2), 4);
  step(r, 4);
  EXPECT_EQ(count("b"), 1);
  EXPECT_EQ(count("a"), 0);
  EXPECT_EQ(r->getCooldown(-2), 4);
  // Ten frames have now passed. Script b ran at 4 and 8 and has 2 frames left, and a ran at 10.
  // That remainder of 2 is where the next large step starts.
  step(r, 6);
  EXPECT_EQ(count("a"), 1);
  EXPECT_EQ(count("b"), 2);
  // The part of a frame that went below 0 carries over.
  r->advanceFrame(4.5);
  EXPECT_DOUBLE_EQ(r->getCooldown(-2), 1.5);  // 2 - 4.5 + 4

  // A disabled enemy keeps animating but its timers stand still.
  e->enabled = false;
  const double frameBefore = r->frame;
  // Three steps move the picture by 0.75 units. A full cycle of 32 frames would bring it back to
  // the same value and hide whether it moved.
  step(r, 3);
  EXPECT_DOUBLE_EQ(r->getCooldown(-2), 1.5);
  EXPECT_NE(r->frame, frameBefore);
  e->enabled = true;

  // A copy that does not own its enemy (no area here) counts the same but runs nothing.
  field->removeObject(e);
  notes.clear();
  // Eight steps from 1.5 pass zero at the second and sixth step, so b would have run twice. The
  // empty notes show that it did not run, and the positive remainder shows that the timer
  // restarted all the same.
  step(r, 8);
  EXPECT_TRUE(notes.empty());
  EXPECT_GT(r->getCooldown(-2), 0);

  // A random offset only shortens the first period.
  rt::Ref<EnemyRenderer> offset =
      rt::create<EnemyRenderer>(enemy("", "<cooldown frames='100' randomOffset='true'><action>note('c')</action></cooldown>"));
  // With a period of 100 the first wait falls in the range from 0 up to, but not including, 100.
  EXPECT_GE(offset->getCooldown(-1), 0);
  EXPECT_LT(offset->getCooldown(-1), 100);
}

TEST_F(EnemyRendererTest, ASleeperAtFullHealthWakesWhenHitAndSleepsOnAfterAReturn) {
  const std::string awaken = "<awaken><action>note('awaken')</action></awaken>";
  rt::Ref<Enemy> e = enemy("sleep='sleep'", awaken);
  rt::Ref<EnemyRenderer> r = show(e);
  EXPECT_EQ(r->animation.std(), "wolf_t.sleep");
  EXPECT_TRUE(r->loop);
  // Leaving and entering the stage at full health: awakened once, asleep again.
  platform::Lib::stage()->removeChild(r);
  platform::Lib::stage()->addChild(r);
  EXPECT_EQ(count("awaken"), 1);
  EXPECT_EQ(r->animation.std(), "wolf_t.sleep");
  // The loss has an attacker, so waking goes straight into the hit animation instead of idle.
  lose(e, 2, rt::Dynamic(player));
  EXPECT_EQ(count("awaken"), 2);
  EXPECT_EQ(r->animation.std(), "wolf_t.hit");

  // Below full health the sprite enters idle.
  rt::Ref<Enemy> hurt = enemy("sleep='sleep'", awaken);
  // One point below the full 20 is enough to skip sleeping. It is set before show because the
  // choice is made on entering the stage, and awaken does not run for this enemy.
  hurt->health = 19;
  rt::Ref<EnemyRenderer> h = show(hurt);
  EXPECT_EQ(h->animation.std(), "wolf_t.idle");
  EXPECT_EQ(count("awaken"), 2);
}

TEST_F(EnemyRendererTest, HealthLossesRunTheirScriptsAndChainTheHitBackToIdle) {
  const std::string scripts =
      "<loseHealth><action>note('lose')</action></loseHealth>"
      "<onHit><action>note('hit ' + old_health)</action></onHit>";
  // The counts separate when onHit runs: hitsAtOnce right after the loss, hitsAfterAnimation once
  // the hit has played out. A blow that shows no hit animation has nothing to wait for.
  struct Case {
    const char* name;
    const char* attrs;
    int32_t health, amount;
    bool attacker, attacking;
    const char* animation;  // right after the loss
    int loses, hitsAtOnce, hitsAfterAnimation;
  };
  const Case cases[] = {
      {"a blow plays the hit, then idles and runs onHit", "", 20, 5, true, false, "wolf_t.hit", 1, 0, 1},
      {"a blow during an attack runs onHit at once", "", 20, 5, true, true, "wolf_t.idle", 1, 1, 0},
      {"ignoreHit shows no hit", "ignoreHit='true'", 20, 5, true, false, "wolf_t.idle", 1, 1, 0},
      {"a loss without attacker only runs loseHealth", "", 20, 5, false, false, "wolf_t.idle", 1, 0, 0},
      {"a killing blow runs no onHit", "ignoreHit='true'", 5, 5, true, false, "wolf_t.idle", 1, 0, 0},
      {"a gain does nothing", "", 10, -5, true, false, "wolf_t.idle", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notes.clear();
    rt::Ref<Enemy> e = enemy(c.attrs, scripts);
    e->health = c.health;
    rt::Ref<EnemyRenderer> r = show(e);
    // Set after show and before the loss: a running attack keeps its own animation, so the blow
    // must not replace it with the hit and onHit runs immediately.
    if (c.attacking) r->currentAttack = rt::make<mining::enemy::Attack>(1, rt::String("melee"), rt::String("attack"), 1);
    // An empty Dynamic stands for a loss that nobody caused.
    lose(e, c.amount, c.attacker ? rt::Dynamic(player) : rt::Dynamic());
    EXPECT_EQ(r->animation.std(), c.animation);
    EXPECT_EQ(count("lose"), c.loses);
    // The script notes the health before the loss, so the expected text is "hit 20" for a drop
    // from 20 to 15. In the killing case health reaches 0 and "hit 5" must not appear.
    EXPECT_EQ(count("hit " + std::to_string(c.health)), c.hitsAtOnce);
    r->currentAttack = nullptr;
    // The hit lasts 32 frames; the extra one lets its end be noticed and the chained idle start.
    step(r, 33);  // the hit animation runs out
    EXPECT_EQ(count("hit " + std::to_string(c.health)), c.hitsAtOnce + c.hitsAfterAnimation);
    if (c.hitsAfterAnimation) { EXPECT_EQ(r->animation.std(), "wolf_t.idle"); }
  }
}

TEST_F(EnemyRendererTest, TheHitFlashTintsTheSpriteForTenFrames) {
  rt::Ref<Enemy> e = enemy("hitColor='ff0000'");
  rt::Ref<EnemyRenderer> r = show(e);
  // There is no attacker here: the flash depends on the loss alone, unlike the hit animation.
  lose(e, 5, rt::Dynamic());
  rt::Ref<platform::geom::ColorTransform> ct = r->getColorTransform();
  // Each colour channel becomes a multiplier: ff gives 1 and 00 gives 0, so ff0000 keeps red and
  // removes green and blue.
  EXPECT_DOUBLE_EQ(ct->redMultiplier, 1);
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 0);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 0);
  EXPECT_EQ(r->resetCt, 10);
  // After nine steps the counter stands at 1 and the tint is still on; the tenth step takes it to
  // 0 and restores the colours. Red is 1 either way, so only green and blue tell the difference.
  step(r, 9);
  EXPECT_DOUBLE_EQ(r->getColorTransform()->greenMultiplier, 0);
  step(r, 1);
  ct = r->getColorTransform();
  EXPECT_DOUBLE_EQ(ct->greenMultiplier, 1);
  EXPECT_DOUBLE_EQ(ct->blueMultiplier, 1);
}

TEST_F(EnemyRendererTest, BlockedBlowsRunTheBlockedScriptWithTheSide) {
  rt::Ref<Enemy> e = enemy("", "<blocked><action>note('blocked ' + behind)</action></blocked>");
  rt::Ref<EnemyRenderer> r = show(e);
  // The second argument reaches the script as the variable behind, and the note shows it as the
  // text true or false.
  r->onBlocked(player, true);
  r->onBlocked(player, false);
  EXPECT_EQ(count("blocked true"), 1);
  EXPECT_EQ(count("blocked false"), 1);
}

TEST_F(EnemyRendererTest, BossMusicStartsNearAndGivesWayFarAway) {
  using orvexfl::adv::sound::Music;
  Music::music = rt::make<rt::StringMap<rt::Ref<Music>>>();
  for (const char* id : {"field", "boss"}) {
    auto m = rt::make<Music>(rt::EmptyTag{});
    m->id = rt::String(id);
    // The entries get empty track lists, so the test follows which music is current without any
    // audio files.
    m->tracks = rt::make<rt::Array<rt::Ref<orvexfl::adv::sound::Track>>>();
    Music::music->set(rt::String(id), m);
  }
  Music::current = Music::music->get(rt::String("field"));
  orvexfl::adv::sound::FadeMusic::instance = nullptr;
  rt::Ref<Enemy> e = enemy("bgm='boss'", "", 0, 0);
  rt::Ref<EnemyRenderer> r = show(e);
  // The player's centre is 8 pixels right of its left edge; the sprite stands at (0, 0).
  auto at = [&](double tiles) {
    // The player's centre `tiles` tiles right of the sprite at (0, 0).
    player->xPos = rt::floatToInt(tiles * T) - player->_width / 2;
    player->yTile = player->_height / 2 - T;
    r->advanceFrame(1);
    return Music::current ? Music::current->id.std() : std::string("none");
  };
  struct Case {
    double tiles;
    int windows;
    const char* music;
    const char* remembered;
  };
  // The rows form one walk on a single sprite, so their order matters. An open window prevents a
  // start at 17 tiles but does not end music already running at 10. The music holds at 20, gives
  // way at 23 and is not back at 21. The remembered id is set by the first start and kept after
  // the field music returns.
  const Case path[] = {{30, 0, "field", ""},    {17, 1, "field", ""},    {17, 0, "boss", "field"},
                       {20, 0, "boss", "field"}, {23, 0, "field", "field"}, {21, 0, "field", "field"},
                       {10, 0, "boss", "field"}, {10, 1, "boss", "field"}, {30, 0, "field", "field"}};
  for (const Case& c : path) {
    SCOPED_TRACE(c.tiles);
    orvexfl::WindowCount::window_ct = c.windows;
    EXPECT_EQ(at(c.tiles), c.music);
    EXPECT_EQ(r->start_music.isNull() ? "" : r->start_music.std(), c.remembered);
  }

  // With nothing playing at the first start nothing is remembered, and the boss music stays.
  Music::current = nullptr;
  rt::Ref<EnemyRenderer> quiet = show(enemy("bgm='boss'", "", 0, 0));
  orvexfl::WindowCount::window_ct = 0;
  player->xPos = 5 * T;
  quiet->advanceFrame(1);
  EXPECT_EQ(Music::current->id.std(), "boss");
  EXPECT_TRUE(quiet->start_music.isNull());
  player->xPos = 40 * T;
  quiet->advanceFrame(1);
  EXPECT_EQ(Music::current->id.std(), "boss");
  // Both are static and would otherwise leave these trackless entries to later tests.
  Music::music = nullptr;
  Music::current = nullptr;
}

TEST_F(EnemyRendererTest, HostileEnemiesAttackPlayersAndFriendsFriendlyOnesHostileEnemies) {
  player->paused->set(rt::Dynamic(false));  // a paused player accepts no attacks
  rt::Ref<Enemy> wolf = enemy();
  rt::Ref<Enemy> dog = enemy("friendly='true'");
  rt::Ref<Enemy> other = enemy();
  rt::Ref<EnemyRenderer> w = rt::create<EnemyRenderer>(wolf);
  rt::Ref<EnemyRenderer> d = rt::create<EnemyRenderer>(dog);
  struct Case {
    const char* name;
    rt::Ref<EnemyRenderer> who;
    rt::Ref<mining::world::Object> target;
    bool attacks;
  };
  dog->_hostile = false;
  // shouldAttack only decides who is an enemy of whom. Whether an attack is available is a
  // separate question, answered by canAttack below.
  const Case cases[] = {
      {"hostile on a player", w, player, true},
      {"hostile on a friendly creature", w, dog, true},
      {"hostile on another hostile", w, other, false},
      {"friendly on a player", d, player, false},
      {"friendly on a hostile enemy", d, other, true},
      {"nobody on nothing", w, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.who->shouldAttack(c.target), c.attacks);
  }
  EXPECT_TRUE(EnemyRenderer::isHostile(other));
  EXPECT_FALSE(EnemyRenderer::isHostile(dog));
  // A player is not an enemy object, so the static check answers false for it.
  EXPECT_FALSE(EnemyRenderer::isHostile(player));
  // Without attacks the engine's rule refuses, unless the definition needs none.
  EXPECT_FALSE(w->canAttack(player));
  EXPECT_TRUE(rt::create<EnemyRenderer>(enemy("needsAttack='false'"))->canAttack(player));
  // Without any attacks both lookups return null, and a caller has to expect that.
  EXPECT_FALSE(w->getClosestForAttack());
  EXPECT_FALSE(w->getMeleeAttack());
}

TEST_F(EnemyRendererTest, TheRectangleIsAFreshCopyEachTime) {
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  rt::Ref<platform::geom::Rectangle> a = r->getRectangle();
  // Shifting the returned rectangle must not move the enemy or affect what the next call returns.
  a->x += 100;
  rt::Ref<platform::geom::Rectangle> b = r->getRectangle();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(b->x, e->getBounds()->x);
}

TEST_F(EnemyRendererTest, TileStepsFaceTheMoveAnnounceItAndEndIdle) {
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  std::vector<std::string> sent;
  // The listener writes into locals of this test by reference, so it has to be removed from the
  // enemy before the test returns.
  auto listen = rt::nativeFunction([&](rt::Args a) {
    auto ev = rt::arg(a, 0).as<mining::enemy::SetTileEvent>();
    sent.push_back(ev->type.str().std() + " " + std::to_string(ev->x) + "," + std::to_string(ev->y));
    return rt::Dynamic();
  });
  e->addEventListener(Enemy::ESET_TILE, listen);
  e->addEventListener(Enemy::EMOVE_TO, listen);

  r->__setTile(4, 4, 1);  // where it stands: nothing
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");

  r->setTile(5, 4);
  EXPECT_EQ(r->animation.std(), "wolf_t.walk");
  // A positive scale faces left, so moving right mirrors the sprite.
  EXPECT_LT(r->get_scaleX(), 0);  // moving right
  ASSERT_EQ(sent.size(), 1u);
  // Tile steps announce tile coordinates, whereas moveTo below announces pixels: 5 * 16 - 8 = 72
  // and 4 * 16 = 64.
  EXPECT_EQ(sent[0], "eset_tile 5,4");
  // One walk cycle (32 frames) per tile at speed 1.
  step(r, 33);
  EXPECT_EQ(e->xPos, 5 * T);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");

  r->moveTo(5 * T - 8, 4 * T, 0.5, nullptr);
  EXPECT_GT(r->get_scaleX(), 0);  // moving left
  EXPECT_EQ(sent.back(), "emove_to 72,64");
  // From here only y changes. With no horizontal part there is no new side to face, so the sign of
  // the scale must survive.
  r->moveTo(5 * T - 8, 3 * T, 0.5, nullptr);  // straight up: the facing stays
  EXPECT_GT(r->get_scaleX(), 0);
  e->removeEventListener(Enemy::ESET_TILE, listen);
  e->removeEventListener(Enemy::EMOVE_TO, listen);
}

TEST_F(EnemyRendererTest, ANonPositiveSpeedWalksAtTheNormalPace) {
  rt::Ref<EnemyRenderer> r = show(enemy());
  r->__playWalk();
  const double normal = r->walkPace(1);
  // The pace is in frames per pixel: one cycle of 32 frames covers a tile of 16 pixels, which
  // gives 2. Speed 2 halves it to 1.
  EXPECT_DOUBLE_EQ(normal, 32.0 / T);  // 2 frames of 4 units: 32 frames
  // Dividing by these speeds would give an infinite, negative or undefined pace, so each of them
  // counts as speed 1.
  for (double s : {0.0, -2.0, std::nan("")}) EXPECT_DOUBLE_EQ(r->walkPace(s), normal) << s;
  EXPECT_DOUBLE_EQ(r->walkPace(2), normal / 2);
}

TEST_F(EnemyRendererTest, AcrossTheSeamOfAWrappingAreaTheShortWayDecidesTheFacing) {
  // A ring of 64 tiles (1024 pixels): from x 1008 to x 16 is 32 pixels to the right.
  areatest::AreaFixture::defineArea(R"(<area id="ring"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"), 64);
  ring->init();
  // The enemy stands at x 1008 and goes to 16. The plain difference of -992 points left, but
  // across the seam it is 1024 - 1008 + 16 = 32 to the right.
  rt::Ref<Enemy> e = enemy("", "", 63 * T, 4 * T, ring);
  rt::Ref<EnemyRenderer> r = show(e);
  // Starts facing left, so the negative scale checked below can only come from the move.
  r->set_scaleX(1);
  r->moveTo(T, 4 * T, 1, nullptr);
  EXPECT_LT(r->get_scaleX(), 0);
  ring->removeObject(e);
}

TEST_F(EnemyRendererTest, MovingIntoRangeWalksThenAttacksOrIdlesWhenTheTargetLeft) {
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  int attacks = 0;
  auto attack = rt::nativeFunction([&](rt::Args) {
    ++attacks;
    return rt::Dynamic();
  });
  // Touching already: at once, without walking.
  rt::Ref<Enemy> near = enemy("", "", 4 * T + 8, 4 * T);
  // The target at 72 overlaps the enemy's span from 64 to 80, so the callback runs inside this
  // call and no walk begins.
  r->moveIntoRange(near, attack);
  EXPECT_EQ(attacks, 1);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
  field->removeObject(near);

  rt::Ref<Enemy> prey = enemy("", "", 8 * T, 4 * T);
  r->moveIntoRange(prey, attack);
  EXPECT_EQ(r->animation.std(), "wolf_t.walk");
  EXPECT_EQ(attacks, 1);
  // The gap from 80 to 128 is 48 pixels. At the normal pace of 2 frames a pixel that takes 96
  // frames, so 120 leave room for the arrival.
  step(r, 120);
  EXPECT_EQ(attacks, 2);

  // The target walks off during the approach: back to idle, no attack.
  prey->setPosition(8 * T, 4 * T);
  // The first approach moved the enemy, so both are put back at their starting distance.
  e->setPosition(4 * T, 4 * T);
  r->moveIntoRange(prey, attack);
  // Moved after the walk began: arriving is not enough, the range is checked again before the
  // callback is called.
  prey->setPosition(20 * T, 4 * T);
  step(r, 120);
  EXPECT_EQ(attacks, 2);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
}

TEST_F(EnemyRendererTest, AtTheWrongHourAnEnemyOutOfSightLeavesAndNothingMoreIsMadeForIt) {
  // The player can identify this tile, so an overlay exists whose removal can be observed later.
  player->identify = rt::make<mining::item::Identify>(rt::EmptyTag{});
  player->identify->tile = rt::String("wolf_t");
  // By day a night enemy on screen stays; off screen it leaves the world.
  struct Case {
    double hour;
    const char* night;
    bool sleeps;
  };
  // Hour 20 still counts as day for a night enemy and 20.5 no longer does. With night='false' the
  // rule is reversed, so that enemy sleeps at 3 and is awake at 12.
  const Case hours[] = {{12, "true", true}, {5, "true", true},   {20, "true", true},   {20.5, "true", false},
                        {3, "false", true}, {12, "false", false}, {12, "maybe", false}};
  for (const Case& c : hours) {
    app->game_time = c.hour;
    rt::Ref<EnemyRenderer> r = rt::create<EnemyRenderer>(enemy(std::string("night='") + c.night + "'"));
    EXPECT_EQ(r->shouldSleep(), c.sleeps) << c.hour << " " << c.night;
  }
  // The loop left its own hour behind; noon is the wrong time for the night enemy made next.
  app->game_time = 12;
  rt::Ref<Enemy> e = enemy("night='true'", "<cooldown frames='1'><action>note('tick')</action></cooldown>");
  rt::Ref<EnemyRenderer> r = show(e);
  r->set_x(200);
  r->set_y(100);
  r->advanceFrame(1);
  ASSERT_TRUE(e->get_area());  // on screen it stays
  ASSERT_TRUE(r->identify);
  // Being out of sight is the second condition. The same hour left the enemy in its area while the
  // sprite stood at 200.
  r->set_x(-1000);
  r->advanceFrame(1);
  EXPECT_FALSE(e->get_area());
  EXPECT_FALSE(r->identify);
  // The sprite may still be stepped: it makes nothing more for its enemy.
  notes.clear();
  // Back at a place where the overlay would normally appear and with a script due each frame, so
  // both checks below would catch any further work for the removed enemy.
  r->set_x(200);
  step(r, 3);
  EXPECT_FALSE(r->identify);
  EXPECT_TRUE(notes.empty());
}

TEST_F(EnemyRendererTest, TheIdentifyOverlayShowsWhileTheEnemyIsWellOnScreen) {
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  r->set_x(200);
  r->set_y(100);
  r->advanceFrame(1);
  EXPECT_FALSE(r->identify);  // the player cannot identify yet
  player->identify = rt::make<mining::item::Identify>(rt::EmptyTag{});
  player->identify->tile = rt::String("wolf_t");
  r->advanceFrame(1);
  // A reference is kept to compare identity later and to see that this overlay is detached once it
  // is replaced.
  rt::Ref<platform::display::DisplayObject> first = r->identify;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->get_stage());
  r->advanceFrame(1);
  EXPECT_EQ(r->identify.get(), first.get());  // kept, not made again
  struct Case {
    const char* name;
    double x;
    bool hidden;
    bool shown;
  };
  // The cases run in order on one sprite, each starting from the state the one before it left. At
  // x 20 the sprite is still on screen but too close to the edge for the overlay.
  const Case cases[] = {{"near the left edge", 20, false, false},
                        {"back", 200, false, true},
                        {"hidden", 200, true, false},
                        {"seen again", 200, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r->set_x(c.x);
    e->_hidden = c.hidden;
    r->advanceFrame(1);
    EXPECT_EQ(static_cast<bool>(r->identify), c.shown);
  }
  // The first overlay was taken off when the sprite neared the edge; the one now shown was made
  // later.
  EXPECT_FALSE(first->get_parent());
  rt::Ref<platform::display::DisplayObject> last = r->identify;
  // Leaving the stage drops the overlay too, both from the sprite's field and from its parent.
  platform::Lib::stage()->removeChild(r);
  EXPECT_FALSE(r->identify);
  EXPECT_FALSE(last->get_parent());
}

TEST_F(EnemyRendererTest, AHiddenEnemyShowsWhileThePlayerItWasShownForSeesHidden) {
  rt::Ref<Enemy> e = enemy();
  e->_hidden = true;
  player->viewHidden->set(rt::Dynamic(false));
  rt::Ref<EnemyRenderer> r = show(e);
  EXPECT_FALSE(r->get_visible());
  // No frame is stepped here: the sprite listens to the player's value and reacts as soon as it
  // changes.
  player->viewHidden->set(rt::Dynamic(true));
  EXPECT_TRUE(r->get_visible());
  // Another player takes over: the sprite still follows the one it was shown for.
  rt::Ref<mining::Player> first = player;
  // The call makes another local player. The sprite was shown for the first one, so only that
  // one's change may hide it.
  player = local();
  player->viewHidden->set(rt::Dynamic(false));
  first->viewHidden->set(rt::Dynamic(false));
  EXPECT_FALSE(r->get_visible());
  // Off the stage it listens no more.
  platform::Lib::stage()->removeChild(r);
  // The value changes while the sprite is off the stage. Were it still listening, it would become
  // visible here.
  first->viewHidden->set(rt::Dynamic(true));
  EXPECT_FALSE(r->get_visible());
  // An alpha of 0 keeps it invisible whatever is asked.
  platform::Lib::stage()->addChild(r);
  r->set_alpha(0);
  r->set_visible(true);
  EXPECT_FALSE(r->get_visible());

  // Without a player the sprite enters the stage all the same.
  app->player = nullptr;
  rt::Ref<EnemyRenderer> lone = show(enemy());
  EXPECT_TRUE(lone->get_visible());
}

// A melee attack of `tiles` tiles' reach, with the attributes given on its element.
rt::Ref<mining::enemy::Attack> melee(double tiles, const std::string& attrs = "", const char* type = "melee") {
  auto a = rt::make<mining::enemy::Attack>(1, rt::String(type), rt::String("attack"), tiles);
  // Options such as omnidirectional or overEnemy are read from this element, so a test sets them
  // as attribute text.
  a->xml = rt::Xml::parseElement(rt::String("<attack " + attrs + "/>"));
  return a;
}

TEST_F(EnemyRendererTest, AttacksFindTheirTargetAheadBehindOnlyWhenOmnidirectionalAndAcrossTheSeam) {
  player->paused->set(rt::Dynamic(false));
  rt::Ref<Enemy> e = enemy("", "", 10 * T, 4 * T);
  rt::Ref<EnemyRenderer> r = show(e);
  r->attacks->push(melee(1));
  field->addObject(player);
  struct Case {
    const char* name;
    int32_t playerX;
    double scaleX;  // positive: facing left
    const char* attrs;
    bool found;
  };
  // The enemy covers 160 to 176 and reaches 16 pixels. A player at 140 ends at 156, a gap of 4,
  // while one at 112 leaves a gap of 32. At 180 the gap is 4 again but on the other side, so it
  // counts only when the attack is omnidirectional or the sprite is turned.
  const Case cases[] = {
      {"ahead within reach", 9 * T - 4, 1, "", true},
      {"ahead out of reach", 7 * T, 1, "", false},
      {"behind", 11 * T + 4, 1, "", false},
      {"behind, omnidirectional", 11 * T + 4, 1, "omnidirectional='true'", true},
      {"facing right", 11 * T + 4, -1, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->setPosition(c.playerX, 4 * T);
    r->set_scaleX(c.scaleX);
    rt::Ref<mining::world::Object> got = r->getAttackTarget(melee(1, c.attrs));
    EXPECT_EQ(got.get(), c.found ? player.get() : nullptr);
  }
  EXPECT_FALSE(r->getAttackTarget(nullptr));
  // The nearest target the sprite may hurt, and a target around it.
  player->setPosition(9 * T - 4, 4 * T);
  r->set_scaleX(1);
  rt::Ref<mining::world::Blocker> b = r->getClosestForAttack();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->object.as<mining::Player>().get(), player.get());
  EXPECT_EQ(r->getMeleeAttack().get(), r->attacks->get(0).get());
  // hasTarget measures in tiles. After the move to 14 * T the gap is 224 - 176 = 48 pixels, or 3
  // tiles, so a range of 1 fails and 4 succeeds.
  EXPECT_TRUE(r->hasTarget(1));
  player->setPosition(14 * T, 4 * T);
  EXPECT_FALSE(r->hasTarget(1));
  EXPECT_TRUE(r->hasTarget(4));
  // The player leaves the field before joining the ring, so that it stands in one area at a time.
  field->removeObject(player);

  // A ring of 64 tiles: the enemy at its last column faces right onto the player at its first.
  areatest::AreaFixture::defineArea(R"(<area id="ring"/>)");
  auto ring = rt::make<mining::world::Area>(rt::String("ring"), 64);
  ring->init();
  rt::Ref<Enemy> edge = enemy("", "", 63 * T, 4 * T, ring);
  rt::Ref<EnemyRenderer> er = show(edge);
  er->attacks->push(melee(1));
  er->set_scaleX(-1);
  ring->addObject(player);
  // The enemy ends at 1024, which is also pixel 0 of the ring, so a player at 4 is 4 pixels ahead.
  // Without wrapping the distance would be about a thousand pixels to the left.
  player->setPosition(4, 4 * T);
  EXPECT_EQ(er->getAttackTarget(melee(1)).get(), player.get());
  ring->removeObject(player);
  ring->removeObject(edge);
}

TEST_F(EnemyRendererTest, AnOverEnemyAttackShowsOnTheTargetWhileTheEnemyVanishes) {
  player->paused->set(rt::Dynamic(false));
  auto holder = rt::make<platform::display::Sprite>();
  platform::Lib::stage()->addChild(holder);
  auto target = rt::make<lerps::LerpSpriteFL>();
  // The attack animation is added beside the target in the target's parent, so the target's sprite
  // needs a parent that the test can count children in.
  holder->addChild(target);
  player->renderer = target;
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  rt::Ref<mining::enemy::Attack> over = melee(1, "overEnemy='true' offsetX='8' overFlip='-1'");
  struct Case {
    const char* name;
    rt::Ref<rt::Xml> phase;
    bool shown;
  };
  // The phase element can overrule the attack: the attack asks for the display in both rows, and
  // overEnemy='false' on the phase suppresses it.
  const Case cases[] = {
      {"on the attack", nullptr, true},
      {"the phase says no", rt::Xml::parseElement(rt::String("<pre overEnemy='false'/>")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted again for each case, because the animation of an earlier case may still be a child.
    const int32_t before = holder->get_numChildren();
    r->checkDisplayOver(player, over, c.phase);
    EXPECT_EQ(holder->get_numChildren(), before + (c.shown ? 1 : 0));
    // The enemy disappears through its alpha, not by leaving the stage, so its sprite goes on
    // existing during the attack.
    EXPECT_EQ(r->get_alpha(), c.shown ? 0 : 1);
    if (c.shown) {
      auto a = rt::as<tiles::render::LinkedPlayAnimation>(holder->getChildAt(holder->get_numChildren() - 1));
      ASSERT_TRUE(a);
      EXPECT_EQ(a->animation.std(), "wolf_t.attack");
      EXPECT_EQ(a->get_scaleX(), -1);
    }
    // Ending the attack brings the alpha back to 1. The second case relies on it, since it expects
    // an enemy that was never made to vanish.
    r->attackComplete(nullptr, rt::Dynamic());
    EXPECT_EQ(r->get_alpha(), 1);
  }
  // A miss on the local player shows nothing; the other game shows its own.
  const int32_t before = holder->get_numChildren();
  EXPECT_EQ(r->attackObject(player, over, nullptr), 0);
  EXPECT_EQ(holder->get_numChildren(), before);
  player->renderer = nullptr;
  platform::Lib::stage()->removeChild(holder);
}

TEST_F(EnemyRendererTest, AttackEventsGoToTheEnemyAndAMachineTakingOverRestartsFromIdle) {
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  int ends = 0;
  auto count = rt::nativeFunction([&](rt::Args) {
    ++ends;
    return rt::Dynamic();
  });
  e->addEventListener(rt::Atom("end_attack"), count);
  // The event is handed to the sprite but has to reach listeners on the enemy.
  r->fireEvent(rt::make<rt::Event>(rt::Atom("end_attack")));
  EXPECT_EQ(ends, 1);
  // With no attack running the call returns false and still announces end_attack, which is why the
  // count rises to 2.
  EXPECT_FALSE(r->repeatAttack(nullptr));  // no attack runs
  EXPECT_EQ(ends, 2);
  e->removeEventListener(rt::Atom("end_attack"), count);

  const int32_t idles = r->idlePlays;
  // Pretends that another machine controlled the enemy until now. The next frame notices the
  // change, starts idle once and records the ownership, so the frame after it does not start idle
  // again.
  r->__was_owner = false;
  r->enter_frame(1);
  EXPECT_EQ(r->idlePlays, idles + 1);
  EXPECT_TRUE(r->__was_owner);
  r->enter_frame(1);
  EXPECT_EQ(r->idlePlays, idles + 1);
}

TEST_F(EnemyRendererTest, ATalkingEnemyMovesItsMouthUnderDialogueWindows) {
  tiles::TileAnimation::setAnimation(rt::String("wolf_t.talk"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  rt::Ref<EnemyRenderer> r = show(enemy());
  r->setAnimation(r->getAnim(rt::String("talk")), 0, 0);
  r->loop = true;
  // An open window stands for a dialogue. The stage listener then does the stepping that the frame
  // hub does otherwise; if both ran, the picture would move twice a frame.
  orvexfl::WindowCount::window_ct = 1;
  EXPECT_TRUE(r->canEnterFrame());
  const double before = r->frame;
  r->handle_frame(nullptr);
  EXPECT_NE(r->frame, before);
  // Without a window the frame hub steps it: the stage listener leaves it alone.
  orvexfl::WindowCount::window_ct = 0;
  const double now = r->frame;
  r->handle_frame(nullptr);
  EXPECT_EQ(r->frame, now);
}

TEST_F(EnemyRendererTest, AFloatingEnemyRidesTheWaterLine) {
  auto view = rt::make<mining::renderer::AreaRenderer>();
  field->renderer = view;
  // The tagged constructor sets nothing up, so the fields the wave height needs are filled in by
  // hand.
  auto waves = rt::make<mining::renderer::Waves>(rt::EmptyTag{});
  waves->waves = rt::make<platform::display::Bitmap>();
  waves->move = 32;
  waves->wave_height = 8;
  auto sky = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
  sky->waves = waves;
  mining::renderer::Parallax::instance = sky;
  rt::Ref<EnemyRenderer> r = show(enemy("renderer='floating'"));
  ASSERT_TRUE(r->floating);
  for (double x : {0.0, 8.0, 20.0}) {
    r->set_x(x);
    r->handle_frame(nullptr);
    const double h = waves->getWaveHeight(x, true);
    // The height is rounded first and negated afterwards. For 2.5 that is floor(3.0) = 3 and y =
    // -3; rounding the negated value would give -2.
    EXPECT_EQ(r->anim_sprite->get_y(), -std::floor(h + 0.5)) << x;
  }
  // Guards the loop above: with a flat wave each comparison would hold with 0 on both sides.
  EXPECT_NE(r->anim_sprite->get_y(), 0);
  // Without a sky the picture sits on the sprite's own line.
  mining::renderer::Parallax::instance = nullptr;
  r->handle_frame(nullptr);
  EXPECT_EQ(r->anim_sprite->get_y(), 0);
  field->renderer = nullptr;
}

TEST_F(EnemyRendererTest, AnEnemyOverNothingShowsItsHoverHitWithoutMakingAChunk) {
  tiles::Tile::setTile(rt::String("dirt"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='dirt'/>")));
  rt::Ref<EnemyRenderer> r = show(enemy("", "", 40 * T, 40 * T));
  // No hover animation: the plain hit.
  EXPECT_EQ(r->getHitAnim().std(), "wolf_t.hit");
  tiles::TileAnimation::setAnimation(rt::String("wolf_t.hover_hit"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  EXPECT_EQ(r->getHitAnim().std(), "wolf_t.hover_hit");
  // Tile 41 lies in chunk 41 >> 4 = 2 on both axes. findChunk only looks, so an empty result shows
  // that asking for the ground under the enemy did not create the chunk.
  EXPECT_FALSE(field->floor->findChunk(41 >> 4, 41 >> 4));
  // Ground below: the plain hit again.
  field->setTile(40, 41, 0, field->addTileIndex(rt::String("dirt")));
  EXPECT_EQ(r->getHitAnim().std(), "wolf_t.hit");
}

TEST_F(EnemyRendererTest, AnimationIdsFollowThePrefixAndTheRegistry) {
  tiles::TileAnimation::setAnimation(rt::String("cub_t.walk"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  rt::Ref<Enemy> e = enemy();
  rt::Ref<EnemyRenderer> r = show(e);
  EXPECT_EQ(r->getAnim(rt::String("walk")).std(), "wolf_t.walk");
  // Asked again (as every frame does): the same answer.
  EXPECT_EQ(r->getAnim(rt::String("walk")).std(), "wolf_t.walk");
  // The answers asked for above may be remembered, so a new prefix must lead to a new lookup
  // instead of the old name.
  e->animPrefix = rt::String("cub_t");
  EXPECT_EQ(r->getAnim(rt::String("walk")).std(), "cub_t.walk");
  EXPECT_EQ(r->getAnim(rt::String("roar")).std(), "enemy.roar") << "none of the prefix: the kind's";
  // Registering the animation after a failed lookup must count: a remembered fallback may not
  // outlive a change in the registry.
  tiles::TileAnimation::setAnimation(rt::String("cub_t.roar"),
                                     rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
  EXPECT_EQ(r->getAnim(rt::String("roar")).std(), "cub_t.roar") << "registered since";
  e->animPrefix = rt::String();
  EXPECT_EQ(r->getAnim(rt::String("walk")).std(), "wolf_t.walk");
  // The names are the definition's, shared by its sprites, and follow its tile.
  rt::Ref<EnemyRenderer> other = show(enemy());
  rt::Ref<EnemyInfo> d = rt::as<EnemyInfo>(e->info);
  // Changing the definition's tile must reach a sprite that already exists. The other sprite has
  // its own definition from a separate enemy() call and keeps its names.
  d->tile = rt::String("cub_t");
  EXPECT_EQ(r->getAnim(rt::String("walk")).std(), "cub_t.walk");
  EXPECT_EQ(other->getAnim(rt::String("walk")).std(), "wolf_t.walk") << "another definition";
}

TEST_F(EnemyRendererTest, ARemovedEnemySpriteLeavesNothingAlive) {
  // What the block creates must be gone when it ends. It deliberately leaves a hit flash, a timed
  // script and an unfinished walk with a callback pending, since each of these could keep the
  // sprite or its enemy alive.
  testsupport::expectNoLiveGrowth([&] {
    rt::Ref<Enemy> e = enemy("hitColor='ff0000'", "<cooldown frames='3'><action>note('c')</action></cooldown>");
    rt::Ref<EnemyRenderer> r = show(e);
    lose(e, 2, rt::Dynamic(player));
    r->setTile(6, 4);
    step(r, 5);
    // Left in the middle of a walk up to a target.
    rt::Ref<Enemy> prey = enemy("", "", 9 * T, 4 * T);
    r->moveIntoRange(prey, rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }));
    step(r, 3);
    field->removeObject(prey);
    platform::Lib::stage()->removeChild(r);
    // The fixture's list, the enemy's link to its sprite and the notes are references of the
    // test's own. They are released here so that only what the sprite itself left behind would be
    // counted.
    shown.clear();
    e->renderer = nullptr;
    field->removeObject(e);
    notes.clear();
  });
}

// The popups the game shows, newest last.
std::vector<rt::Ref<orvexfl::ui::Popup>> popups() {
  std::vector<rt::Ref<orvexfl::ui::Popup>> out;
  // Walks the display tree with an explicit stack. A popup is collected and not searched further;
  // other containers are opened in turn.
  std::vector<rt::Ref<platform::display::DisplayObjectContainer>> open{platform::Lib::stage()};
  while (!open.empty()) {
    rt::Ref<platform::display::DisplayObjectContainer> c = open.back();
    open.pop_back();
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> d = c->getChildAt(i);
      if (auto p = rt::as<orvexfl::ui::Popup>(d)) out.push_back(p);
      else if (auto sub = rt::as<platform::display::DisplayObjectContainer>(d)) open.push_back(sub);
    }
  }
  return out;
}

TEST_F(EnemyRendererTest, AMissShowsItsPopupOverTheDodgerOrHigherOverTheEnemyAndPlaysTheMissSound) {
  using orvexfl::adv::sound::Sound;
  platform::audio::RecordingBackend& audio = platform::audio::RecordingBackend::install();
  // The sound table and the audio output come back as they were, whatever happens below.
  struct Restore {
    // Saved when the guard is constructed, which must come before the table is replaced below. The
    // destructor also runs when an ASSERT leaves the test early, and it stops the channels while
    // their backend is still installed.
    rt::Ref<rt::StringMap<rt::String>> sounds = Sound::sound;
    ~Restore() {
      platform::media::SoundChannel::stopAll();
      platform::audio::AL::setBackend(nullptr);
      Sound::sound = sounds;
    }
  } restore;
  Sound::sound = rt::make<rt::StringMap<rt::String>>();
  Sound::sound->set(rt::String("wolf_miss"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
  rt::Ref<Enemy> e = enemy("miss_sfx='wolf_miss'");
  rt::Ref<EnemyRenderer> r = show(e);
  r->set_x(100);
  r->set_y(200);
  rt::Ref<Enemy> dodger = enemy("", "", 20 * T, 4 * T);
  rt::Ref<EnemyRenderer> d = show(dodger);
  d->set_x(400);
  d->set_y(300);
  // The plain places over each of them.
  e->showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("miss")));
  dodger->showPopup(false, orvex::common::Lang::getText(rt::String("common"), rt::String("dodged")));
  std::vector<rt::Ref<orvexfl::ui::Popup>> plain = popups();
  ASSERT_EQ(plain.size(), 2u);
  const int32_t before = audio.liveSources();

  struct Case {
    const char* name;
    rt::Ref<mining::world::Object> target;
    size_t place;     // which plain popup it is compared with
    double raisedBy;  // pixels above that place
  };
  const Case cases[] = {
      {"nothing in reach", nullptr, 0, 16},
      {"a dodge", dodger, 1, 0},
  };
  int played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sound repeated too soon is dropped, so without this jump in time the second case would add
    // no source.
    platform::Lib::advanceTime(1000);  // past the sound's cooldown
    const size_t n = popups().size();
    r->onMiss(c.target);
    std::vector<rt::Ref<orvexfl::ui::Popup>> now = popups();
    ASSERT_EQ(now.size(), n + 1);
    rt::Ref<orvexfl::ui::Popup> shownPopup;
    // The new popup is the one not yet in plain. Appending it afterwards keeps the search right
    // for the next case without moving indexes 0 and 1.
    for (const auto& p : now)
      if (std::find_if(plain.begin(), plain.end(), [&](const auto& q) { return q.get() == p.get(); }) == plain.end())
        shownPopup = p;
    ASSERT_TRUE(shownPopup);
    plain.push_back(shownPopup);
    // Raised in the sprite's own pixels, seen through the game's view.
    rt::Ref<mining::world::Object> over = c.target ? c.target : rt::Ref<mining::world::Object>(e);
    EXPECT_EQ(shownPopup->get_x(), plain[c.place]->get_x());
    // The raise goes through getPos, so it is applied in the sprite's own pixels before the view
    // scales it. The popup then sits 16 above that point, rounded to a whole pixel.
    EXPECT_EQ(shownPopup->get_y(), std::floor(over->getPos(0, -c.raisedBy)->y - 16 + 0.5));
    if (c.raisedBy > 0) { EXPECT_LT(shownPopup->get_y(), plain[c.place]->get_y()); }
    EXPECT_EQ(audio.liveSources(), before + ++played);
  }
  // A definition without a miss sound of its own plays nothing.
  platform::Lib::advanceTime(1000);
  // The definition sets no miss_sfx, so the number of sources must stay where the two cases left
  // it.
  show(enemy("", "", 8 * T, 4 * T))->onMiss(nullptr);
  EXPECT_EQ(audio.liveSources(), before + played);
}

TEST_F(EnemyRendererTest, AGlowingEnemyShowsItsOverTargetAnimationInsideAGlowSprite) {
  auto holder = rt::make<platform::display::Sprite>();
  platform::Lib::stage()->addChild(holder);
  auto target = rt::make<lerps::LerpSpriteFL>();
  holder->addChild(target);
  player->renderer = target;
  rt::Ref<EnemyRenderer> r = show(enemy("glow='true'"));
  r->checkDisplayOver(player, melee(1, "overEnemy='true'"), nullptr);
  // Two children: the target's sprite and the glow wrapper. The animation is inside the wrapper
  // and not a third child beside it.
  ASSERT_EQ(holder->get_numChildren(), 2);
  auto g = rt::as<orvexfl::GlowSprite>(holder->getChildAt(1));
  ASSERT_TRUE(g);
  ASSERT_EQ(g->get_numChildren(), 1);
  EXPECT_TRUE(rt::as<tiles::render::LinkedPlayAnimation>(g->getChildAt(0)));
  EXPECT_EQ(r->get_alpha(), 0);
  player->renderer = nullptr;
  platform::Lib::stage()->removeChild(holder);
}

TEST_F(EnemyRendererTest, AnEnemyWithOnlyProjectileAttacksLetsAnOverlappingPlayerPass) {
  rt::Ref<Enemy> e = enemy();
  field->addObject(player);
  struct Case {
    const char* name;
    // An empty list means the enemy has no sprite, while a list holding one null means a sprite
    // without attacks. The two give opposite answers in the table.
    std::vector<const char*> types;  // the sprite's attacks; none: no sprite
    int32_t playerX;
    bool passes;
  };
  // The enemy covers 64 to 80. A player at 72 overlaps it and may pass; one at 80 only touches the
  // edge, so it is still blocked.
  const Case cases[] = {
      {"no sprite", {}, 4 * T, false},
      {"projectiles only, overlapping", {"projectile", "projectile"}, 4 * T + 8, true},
      {"projectiles only, beside it", {"projectile"}, 5 * T, false},
      {"a melee attack too", {"projectile", "melee"}, 4 * T, false},
      {"no attacks at all", {nullptr}, 4 * T, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or the sprite of the case before would answer for the row without
    // one.
    e->renderer = nullptr;
    if (!c.types.empty()) {
      rt::Ref<EnemyRenderer> r = show(e);
      // Drops whatever the definition supplied, so that the row alone decides the attacks.
      r->attacks->resize(0);
      for (const char* t : c.types)
        if (t) r->attacks->push(melee(1, "", t));
    }
    player->setPosition(c.playerX, 4 * T);
    EXPECT_EQ(e->shouldPass(player), c.passes);
  }
  // A definition that lets players pass needs no sprite.
  EXPECT_TRUE(enemy("passPlayer='true'")->shouldPass(player));
  e->renderer = nullptr;
  field->removeObject(player);
}

TEST_F(EnemyRendererTest, AnEnemyIsOnScreenWhileItsSpriteIsInTheVisibleArea) {
  rt::Ref<Enemy> e = enemy();
  EXPECT_FALSE(e->onScreen());  // no sprite
  rt::Ref<EnemyRenderer> r = show(e);
  struct Case {
    double x, y;
    bool on;
  };
  // At x 4 the sprite still counts as on screen, although the identify overlay is already withheld
  // at 20.
  const Case cases[] = {{100, 100, true}, {-100, 100, false}, {100, 5000, false}, {4, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    r->set_x(c.x);
    r->set_y(c.y);
    EXPECT_EQ(e->onScreen(), c.on);
  }
}

TEST_F(EnemyRendererTest, TheLocalActionFlagComesBackAsItWasAfterTimedScriptsAndWrongHourRemovals) {
  using orvexfl::TouchAdapter;
  // A timed script stopped by its run budget: the flag it raised is put back.
  rt::Ref<EnemyRenderer> timed = show(enemy("", "<cooldown frames='1'><action>note('t')</action></cooldown>"));
  {
    rt::RunBudget budget(1, -1);
    // The budget applies while this object lives, so the block ends it before the second half of
    // the test.
    rt::RunBudget::Use use(&budget);
    TouchAdapter::__is_action_key = false;
    // The script is due on the first step and runs out of budget inside it. The exception leaves
    // through the code that raised the flag, so the flag has to be restored on that way out too.
    EXPECT_THROW(step(timed, 2), rt::LimitExceeded);
    EXPECT_FALSE(TouchAdapter::__is_action_key);
  }
  // A night enemy leaving out of sight by day, while the flag was already set.
  app->game_time = 12;
  rt::Ref<Enemy> e = enemy("night='true'");
  rt::Ref<EnemyRenderer> r = show(e);
  r->set_x(-1000);
  // Starts from true, because a removal that simply cleared the flag would pass a test that starts
  // from false. The earlier value is what must come back.
  TouchAdapter::__is_action_key = true;
  r->advanceFrame(1);
  EXPECT_FALSE(e->get_area());
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  TouchAdapter::__is_action_key = false;
}

// A load of the area on screen: a new sprite of the same tile takes over an
// animation an old sprite built, when it is still as built (its tint and
// its bobbing line are reset), and holds nothing of the old enemy; the old
// sprite lets it go and is freed once the switch forgets the rest.
TEST_F(EnemyRendererTest, ANewSpriteTakesOverAnAnimationAnOldSpriteBuilt) {
  using Change = void (*)(lerps::LerpSpriteFL&);
  struct Case {
    const char* name;
    Change change;
    bool taken;
  };
  const Case cases[] = {
      {"as built", [](lerps::LerpSpriteFL&) {}, true},
      {"tinted and bobbed", [](lerps::LerpSpriteFL& c) {
         platform::geom::ColorTransform dark;
         dark.redMultiplier = 0.5;
         dark.alphaOffset = 9;
         c.setColorTransform(dark);
         c.set_y(-3);
       }, true},
      {"faded", [](lerps::LerpSpriteFL& c) { c.set_alpha(0.5); }, false},
      {"moved sideways", [](lerps::LerpSpriteFL& c) { c.set_x(2); }, false},
      {"a layer moved", [](lerps::LerpSpriteFL& c) { c.getChildAt(1)->set_x(7); }, false},
      {"animating", [](lerps::LerpSpriteFL& c) { c.lerp(rt::make<lerps::AlphaKeyframe>(0), 10); }, false},
      {"another child", [](lerps::LerpSpriteFL& c) { c.addChild(rt::make<platform::display::Sprite>()); }, false},
  };
  // What a sprite built without any offer shows.
  rt::Ref<EnemyRenderer> fresh = show(enemy());
  rt::Ref<lerps::LerpSpriteFL> built = fresh->anim_sprite;
  ASSERT_TRUE(built && built->get_numChildren() == 2);
  for (const Case& c : cases) {
    rt::Ref<Enemy> old = enemy();
    rt::Ref<EnemyRenderer> r = show(old);
    rt::Ref<lerps::LerpSpriteFL> idle = r->anim_sprite;
    ASSERT_TRUE(idle) << c.name;
    c.change(*idle);
    // Animations are offered only inside this window. The flag is static, so it is lowered again
    // before other sprites leave the stage.
    EnemyRenderer::keeping = true;
    r->keepAnimations();
    EnemyRenderer::keeping = false;
    // The old enemy leaves with its area's display.
    platform::Lib::stage()->removeChild(r);
    field->removeObject(old);
    rt::Ref<Enemy> next = enemy("", "", 8 * T, 4 * T);
    rt::Ref<EnemyRenderer> given = show(next);
    ASSERT_TRUE(given->anim_sprite) << c.name;
    EXPECT_EQ(given->anim_sprite.get() == idle.get(), c.taken) << c.name;
    // A taken animation must also leave the old sprite's cache, or two sprites would hold the same
    // object. If it was refused, the entry stays.
    EXPECT_EQ(!r->anim_cache->get(rt::String("wolf_t.idle")), c.taken) << c.name;
    if (c.taken) {
      EXPECT_FALSE(r->anim_sprite) << c.name;
      EXPECT_EQ(idle->parentRaw(), given.get()) << c.name;
    }
    // Shown as a fresh sprite shows it.
    const lerps::LerpSpriteFL& s = *given->anim_sprite;
    // The place among the children decides what is drawn over what, so a taken animation has to
    // land at the same index as a newly built one.
    EXPECT_EQ(given->getChildIndex(given->anim_sprite), fresh->getChildIndex(built)) << c.name;
    EXPECT_EQ(s.get_y(), built->get_y()) << c.name;
    EXPECT_TRUE(s.colorTint().isIdentity()) << c.name;
    EXPECT_TRUE(s.get_visible()) << c.name;
    ASSERT_EQ(s.get_numChildren(), built->get_numChildren()) << c.name;
    for (int32_t i = 0; i < built->get_numChildren(); ++i) {
      EXPECT_EQ(s.getChildAt(i)->get_visible(), built->getChildAt(i)->get_visible()) << c.name << " layer " << i;
      EXPECT_EQ(s.getChildAt(i)->get_y(), built->getChildAt(i)->get_y()) << c.name << " layer " << i;
    }
    // The offers hold references of their own, and the old sprite could not be freed while they
    // last.
    EnemyRenderer::dropKept();
    rt::WeakRef<EnemyRenderer> gone(r.get());
    rt::WeakRef<Enemy> goneEnemy(old.get());
    shown.erase(std::find(shown.begin(), shown.end(), r));
    r = nullptr;
    old = nullptr;
    idle = nullptr;
    // The enemy and its sprite refer to each other, so dropping the local references is not enough
    // and a cycle collection has to run. The sprite made last is still alive here, which shows
    // that a taken animation does not hold on to its former owner.
    rt::collectCycles();
    EXPECT_FALSE(gone.lock()) << c.name;
    EXPECT_FALSE(goneEnemy.lock()) << c.name;
  }
}

// The sprite of an enemy still shown where the new sprite is shown (the
// same area shown again without a load) keeps what it built.
TEST_F(EnemyRendererTest, ASpriteOfAnEnemyStillShownKeepsItsAnimations) {
  rt::Ref<Enemy> old = enemy();
  rt::Ref<EnemyRenderer> r = show(old);
  rt::Ref<lerps::LerpSpriteFL> idle = r->anim_sprite;
  EnemyRenderer::keeping = true;
  r->keepAnimations();
  EnemyRenderer::keeping = false;
  // Only the sprite leaves; the enemy stays in the field. That is the difference from the test
  // above, and it is why the offer is not taken up.
  platform::Lib::stage()->removeChild(r);
  rt::Ref<EnemyRenderer> given = show(enemy("", "", 8 * T, 4 * T));
  EXPECT_NE(given->anim_sprite.get(), idle.get());
  EXPECT_EQ(r->anim_sprite.get(), idle.get());
  EXPECT_EQ(idle->parentRaw(), r.get());
  EnemyRenderer::dropKept();
}

}  // namespace
