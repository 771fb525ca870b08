// The tree sprite stepped by hand: growth stages and the switch to idle
// (with its script event under the action flag), the shake on a hit and the
// swap to the "hitType" variant, the felling (loot from the tree towards the
// player, the death copy in the tree's place, regrowth), the green health
// bar, and the attack sprite of a tree that fights back.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/support/LootSteps.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/TreeAttack.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "mining/renderer/TreeHealthBar.hpp"
#include "mining/renderer/TreeRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/PlantFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Trace.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::renderer::CollectLoot;
using mining::renderer::TreeAttack;
using mining::renderer::TreeHealthBar;
using mining::renderer::TreeRenderer;
using mining::world::Tree;
using mining::world::TreeInfo;

class TreeRendererTest : public planttest::PlantFixture {
 protected:
  void SetUp() override {
    PlantFixture::SetUp();
    // At 15 frames a second a time unit is 4 frame positions.
    anim("test_oak.grow", "<animation><frame count='4' length='2.5'/><frame x='4' length='0.1'/></animation>");
    anim("test_oak.hit", "<animation x='5' count='2' length='1'/>");  // 8 positions
    anim("test_oak.idle", "<animation x='4' length='2'/>");
    anim("test_oak_hit.idle", "<animation x='6' length='2'/>");
    anim("test_oak_hit.hit", "<animation x='6' length='1'/>");
    anim("test_oak_hit.grow", "<animation x='6' length='1'/>");
    CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  void TearDown() override {
    for (auto& r : shown)
      if (r->get_parent()) r->get_parent()->removeChild(r);
    shown.clear();
    if (field->renderer && field->renderer->get_parent()) field->renderer->get_parent()->removeChild(field->renderer);
    CollectLoot::kills = nullptr;
    orvexfl::TouchAdapter::__is_action_key = false;
    PlantFixture::TearDown();
  }
  // The tree's sprite on the stage (listening).
  rt::Ref<TreeRenderer> sprite(const rt::Ref<Tree>& t) {
    auto r = rt::cast<TreeRenderer>(t->getRenderer());
    platform::Lib::current()->addChild(r);
    shown.push_back(r);
    return r;
  }
  // The field's display on the stage, as the game shows it (its sounds
  // start at once instead of waiting for it to be shown).
  void onStage() { platform::Lib::stage()->addChild(field->renderer); }
  // Registers the hit variant "test_oak_hit" (a tree definition).
  static void variant() {
    mining::world::ObjectInfo::loadInfo(treeInfo("id='test_oak_hit'"));
  }
  // Runs every keyframe sprite down to `depth` levels under c to its end.
  static void settleUnder(const rt::Ref<platform::display::DisplayObjectContainer>& c, int depth) {
    if (!c || depth == 0) return;
    for (int32_t i = c->get_numChildren() - 1; i >= 0; --i) {
      if (i >= c->get_numChildren()) continue;
      rt::Ref<platform::display::DisplayObject> child = c->getChildAt(i);
      if (auto s = rt::as<lerps::LerpSpriteBase>(child)) s->advanceFrame(1000);
      settleUnder(rt::as<platform::display::DisplayObjectContainer>(child), depth - 1);
    }
  }
  static void steps(const rt::Ref<TreeRenderer>& r, int n) {
    for (int i = 0; i < n; ++i) r->advanceFrame(1);
  }
  std::vector<rt::Ref<TreeRenderer>> shown;
};

TEST_F(TreeRendererTest, AGrownTreeIdlesAndAGrowingOneShowsItsStage) {
  rt::Ref<Tree> grown = planted(treeInfo());
  auto r = sprite(grown);
  EXPECT_EQ(r->animation.std(), "test_oak.idle");
  EXPECT_EQ(r->info.get(), grown->getInfo().get());
  rt::Ref<Tree> young = planted(treeInfo(), 200);
  young->setGrowth(5);
  auto y = rt::cast<TreeRenderer>(young->getRenderer());
  y->updateAnim();
  EXPECT_EQ(y->animation.std(), "test_oak.grow");
  EXPECT_EQ(y->frame, 5);
  // Without an idle animation a grown tree keeps its last stage.
  anim("test_pine.grow", "<animation count='2' length='1'/>");
  rt::Ref<Tree> pine = planted(treeInfo("id='test_pine'"), 300);
  EXPECT_EQ(rt::cast<TreeRenderer>(pine->getRenderer())->animation.std(), "test_pine.grow");
  // "glow" = "true" draws through the glow pass.
  EXPECT_FALSE(r->glow);
  EXPECT_TRUE(rt::cast<TreeRenderer>(planted(treeInfo("glow='true'"), 400)->getRenderer())->glow);
  EXPECT_FALSE(rt::cast<TreeRenderer>(planted(treeInfo("glow='yes'"), 500)->getRenderer())->glow);
  EXPECT_TRUE(TreeRenderer::bounds);
  EXPECT_EQ(TreeRenderer::bounds->height, tiles::Tile::SIZE + 100);
}

TEST_F(TreeRendererTest, AHitShakesAGrownTreeOnceThenShowsTheHitVariant) {
  variant();
  rt::Ref<Tree> t = planted(treeInfo("hitType='test_oak_hit'"));
  auto r = sprite(t);
  // Healing and blows without an attacker do not shake it.
  t->setHealth(t->health - 1, true, rt::Dynamic());
  t->setHealth(t->health + 1, true, rt::Dynamic(player));
  EXPECT_FALSE(r->animate);
  t->setHealth(t->health - 5, true, rt::Dynamic(player));
  ASSERT_TRUE(r->animate);
  EXPECT_EQ(r->animation.std(), "test_oak.hit");
  EXPECT_EQ(r->frame, 0);
  steps(r, 8);
  EXPECT_TRUE(r->animate);
  EXPECT_EQ(r->animation.std(), "test_oak.hit");
  steps(r, 1);  // at its end
  EXPECT_FALSE(r->animate);
  EXPECT_EQ(r->info->id.std(), "test_oak_hit");
  EXPECT_EQ(r->animation.std(), "test_oak_hit.idle");
  // Later hits play the variant's hit animation.
  t->setHealth(t->health - 5, true, rt::Dynamic(player));
  EXPECT_EQ(r->animation.std(), "test_oak_hit.hit");
}

TEST_F(TreeRendererTest, AHitTypeThatIsNoPlantDefinitionSwapsNothing) {
  auto rock = rt::make<mining::world::ObjectInfo>(
      rt::String("test_rock"), 1,
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement("<object id='test_rock'/>"), rt::String("data/")));
  mining::world::ObjectInfo::loadInfo(rock);
  variant();
  struct Case {
    const char* attrs;
    bool swaps;
    const char* traced;  // null: nothing reported
  } cases[] = {{"", false, nullptr},
               {"hitType='test_nothing'", false, "No Object found: test_nothing"},
               {"hitType='test_rock'", false, nullptr},
               {"hitType='test_oak_hit'", true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    model_test::traces().clear();
    rt::Ref<Tree> t = planted(treeInfo(c.attrs));
    auto r = rt::cast<TreeRenderer>(t->getRenderer());
    const rt::String before = r->animation;
    EXPECT_EQ(r->setHit(true), c.swaps);
    EXPECT_EQ(r->info->id.std(), c.swaps ? "test_oak_hit" : "test_oak");
    if (!c.swaps) { EXPECT_EQ(r->animation, before); }
    if (c.traced) { EXPECT_TRUE(traced(c.traced)); }
    EXPECT_EQ(r->setHit(false), c.swaps);
    EXPECT_EQ(r->info->id.std(), "test_oak");
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

// Records the action flag in force at each trace, and throws at "boom".
std::vector<bool> flagsSeen;
void flagTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  flagsSeen.push_back(orvexfl::TouchAdapter::__is_action_key);
  if (v.toString().std() == "boom") throw std::runtime_error("boom");
}

TEST_F(TreeRendererTest, GrowingUpRunsTheIdleScriptOnceUnderTheActionFlag) {
  for (const char* script : {"trace('idle')", "trace('boom')"}) {
    SCOPED_TRACE(script);
    rt::Ref<Tree> t = planted(treeInfo("", std::string("<idle><action>") + script + "</action></idle>"));
    t->setGrowth(39);
    auto r = rt::cast<TreeRenderer>(t->getRenderer());
    r->updateAnim();
    ASSERT_EQ(r->animation.std(), "test_oak.grow");
    flagsSeen.clear();
    orvexfl::TouchAdapter::__is_action_key = false;
    rt::TraceFn before = rt::Trace::setFunction(&flagTrace);
    steps(r, 1);  // still growing
    EXPECT_TRUE(flagsSeen.empty());
    t->setGrowth(41);
    try {
      steps(r, 1);
    } catch (...) {
    }
    rt::Trace::setFunction(before);
    // The script ran once under the flag (a failing one is also reported then).
    ASSERT_FALSE(flagsSeen.empty());
    for (bool f : flagsSeen) EXPECT_TRUE(f);
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
    EXPECT_EQ(r->animation.std(), "test_oak.idle");
    // Idle loops on; the script does not run again.
    flagsSeen.clear();
    rt::Trace::setFunction(&flagTrace);
    steps(r, 12);
    rt::Trace::setFunction(before);
    EXPECT_TRUE(flagsSeen.empty());
    EXPECT_LT(r->frame, 8);
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

TEST_F(TreeRendererTest, FellingSendsTheLootFromTheTreeTowardsThePlayer) {
  show();
  field->addObject(player);
  struct Case {
    const char* name;
    int scale;  // 0: the player has no sprite
    double dx;
  } cases[] = {{"player facing right", 1, 8}, {"player mirrored", -1, -24}, {"player without a sprite", 0, -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollectLoot::collects = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    rt::Ref<Tree> t = planted(treeInfo("", "<loot id='log' count='2'/>"));
    auto r = sprite(t);
    r->set_x(100);
    r->set_y(64);
    if (c.scale != 0) {
      auto ps = rt::make<lerps::LerpSpriteFL>();
      ps->set_scaleX(c.scale);
      player->renderer = ps;
    } else {
      player->renderer = nullptr;
    }
    r->onKill(rt::Dynamic(player), nullptr);
    ASSERT_EQ(CollectLoot::collects->length(), 1);
    auto rec = CollectLoot::collects->get(0);
    EXPECT_EQ(rec->get("x").toFloat(), 100 + c.dx);
    EXPECT_EQ(rec->get("y").toFloat(), 56);
    EXPECT_EQ(rec->get("items").as<rt::DynArray>()->length(), 1);
    field->objects->destroyObject(t, nullptr, nullptr);
  }
  player->renderer = nullptr;
}

TEST_F(TreeRendererTest, TheDeathCopyStandsInTheTreesPlaceAndTheTreeStartsOver) {
  show();
  field->addObject(player);
  variant();
  rt::Ref<Tree> t = planted(treeInfo("hitType='test_oak_hit'", "<attacks damage='2'/>"));
  auto r = sprite(t);
  auto parent = r->get_parent();
  auto below = rt::make<lerps::LerpSpriteFL>();
  parent->addChildAt(below, parent->getChildIndex(r));
  r->setHit(true);
  r->updateAnim();
  r->set_x(40);
  r->set_y(32);
  const int32_t index = parent->getChildIndex(r);
  // The copy is in place when the death effect takes it.
  struct Seen {
    int32_t index = -1;
    rt::String animation;
    double x = 0;
  };
  static Seen seen;
  seen = Seen{};
  CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  r->onKill(rt::Dynamic(player), nullptr);
  ASSERT_EQ(CollectLoot::kills->length(), 1);
  auto kill = CollectLoot::kills->get(0);
  auto copy = kill->get("sprite").as<tiles::render::TileAnimationRenderer>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->animation.std(), "test_oak_hit.idle");
  EXPECT_EQ(copy->get_x(), 40);
  EXPECT_EQ(kill->get("object").as<Tree>().get(), t.get());
  EXPECT_EQ(kill->get("killer").as<mining::Player>().get(), player.get());
  EXPECT_EQ(kill->get("yOffset").toFloat(), -8);
  // The copy fades in the tree's place and is taken away at the end.
  EXPECT_EQ(copy->get_parent().get(), parent.get());
  EXPECT_EQ(parent->getChildIndex(copy), index);
  for (int i = 0; i < 12; ++i) copy->advanceFrame(1);
  EXPECT_FALSE(copy->get_parent());
  EXPECT_EQ(parent->getChildIndex(r), index);
  // Back at the first stage with its own definition; the attack sprite idles.
  EXPECT_EQ(r->info->id.std(), "test_oak");
  EXPECT_EQ(r->animation.std(), "test_oak.grow");
  EXPECT_EQ(r->frame, 0);
  EXPECT_EQ(t->growth, 0);
  EXPECT_FALSE(r->animate);
  ASSERT_TRUE(r->attack);
  EXPECT_EQ(r->attack->idlePlays, 1);
  parent->removeChild(below);
}

TEST_F(TreeRendererTest, FellingByNoPlayerOnlyStartsTheRegrowth) {
  show();
  rt::Ref<Tree> t = planted(treeInfo("", "<loot id='log' count='2'/>"));
  auto r = sprite(t);
  r->onKill(rt::Dynamic(), nullptr);
  EXPECT_EQ(CollectLoot::collects->length(), 0);
  EXPECT_EQ(CollectLoot::kills->length(), 0);
  EXPECT_EQ(r->animation.std(), "test_oak.grow");
  EXPECT_EQ(t->growth, 0);
}

TEST_F(TreeRendererTest, AFellingGivesThePlayerTheKillLootOnce) {
  show();
  field->addObject(player);
  // Harvest "berry", kill table three logs: a felling gives the logs alone.
  rt::Ref<Tree> t = planted(treeInfo("loot='berry'", "<loot id='log' count='3'/>"));
  sprite(t);
  ASSERT_TRUE(t->isGrown());
  t->loseHealth(1000, mining::world::Object::IGNORE_ARMOR, rt::Dynamic(player));
  EXPECT_EQ(CollectLoot::kills->length(), 1);  // the death effect still runs
  // Every hop and fade in the field's display runs to its end.
  for (int round = 0; round < 8; ++round) settleUnder(field->renderer, 3);
  EXPECT_EQ(player->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("log"))), 3);
  EXPECT_EQ(player->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("berry"))), 0);
  field->objects->destroyObject(t, nullptr, nullptr);
}

TEST_F(TreeRendererTest, AFelledTreeLeavesNothingAlive) {
  field->addObject(player);
  variant();
  rt::Ref<TreeInfo> oak = treeInfo("hitType='test_oak_hit'", "<attacks damage='2'/><loot id='log' count='1'/>");
  // No felling records: they would hold what they record.
  TreeRenderer::kills = nullptr;
  struct Made {
    rt::WeakRef<Tree> tree;
    rt::WeakRef<TreeRenderer> sprite;
    rt::WeakRef<TreeAttack> attack;
    rt::WeakRef<lerps::LerpSpriteBase> copy;
  };
  // One felling, its death effect and loot run to their ends, the tree gone.
  auto fell = [&] {
    Made made;
    rt::Ref<Tree> t = planted(oak);
    auto r = sprite(t);
    made.tree = t;
    made.sprite = r;
    made.attack = r->attack;
    t->setHealth(t->health - 5, true, rt::Dynamic(player));
    steps(r, 10);
    CollectLoot::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    r->onKill(rt::Dynamic(player), nullptr);
    EXPECT_EQ(CollectLoot::kills->length(), 1);
    auto dying = CollectLoot::kills->length() ? CollectLoot::kills->get(0)->get("sprite").as<lerps::LerpSpriteBase>()
                                              : nullptr;
    made.copy = dying;
    CollectLoot::kills = nullptr;
    for (int i = 0; dying && i < 12; ++i) dying->advanceFrame(1);
    loot_test::settleRecorded();
    for (int round = 0; round < 8; ++round) settleUnder(field->renderer, 3);
    // The popups and banners of the items gained run out too.
    for (int round = 0; round < 8; ++round) settleUnder(platform::Lib::current(), 4);
    platform::Lib::current()->removeChild(r);
    shown.clear();
    field->objects->destroyObject(t, nullptr, nullptr);
    return made;
  };
  auto freed = [](const Made& m) {
    EXPECT_FALSE(m.copy.lock());
    EXPECT_FALSE(m.tree.lock());
    EXPECT_FALSE(m.sprite.lock());
    EXPECT_FALSE(m.attack.lock());
  };
  {
    SCOPED_TRACE("area display on the stage");
    show();
    onStage();
    fell();  // warms what lives for the run (registries, shared names)
    orvexfl::DeveloperConsole::clear();  // log rows are objects too
    rt::collectCycles();
    const int64_t live = rt::Object::liveCount();
    Made second = fell();
    orvexfl::DeveloperConsole::clear();
    rt::collectCycles();
    EXPECT_LE(rt::Object::liveCount(), live);
    freed(second);
    platform::Lib::stage()->removeChild(field->renderer);
    field->renderer = nullptr;
  }
  {
    // The death sound of an area display that is not shown waits for it to
    // join the stage, held by that display alone: it goes with the display.
    SCOPED_TRACE("area display off the stage");
    orvexfl::DeveloperConsole::clear();
    rt::collectCycles();
    const int64_t live = rt::Object::liveCount();
    show();
    fell();
    Made second = fell();
    field->renderer = nullptr;
    orvexfl::DeveloperConsole::clear();
    rt::collectCycles();
    EXPECT_LE(rt::Object::liveCount(), live);
    freed(second);
  }
}

TEST_F(TreeRendererTest, TheHealthBarIsGreenAndHiddenAtFullOrNoHealth) {
  rt::Ref<Tree> t = planted(treeInfo());
  auto r = sprite(t);
  rt::Ref<TreeHealthBar> bar;
  for (int32_t i = 0; i < r->get_numChildren(); ++i)
    if (auto b = rt::as<TreeHealthBar>(r->getChildAt(i))) bar = b;
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->get_visible());
  t->setHealth(t->health / 2, true, rt::Dynamic());
  EXPECT_TRUE(bar->get_visible());
  // Health 0: the fill slides empty over 5 frames, then the bar hides.
  t->health = 0;
  bar->update();
  EXPECT_TRUE(bar->get_visible());
  for (int i = 0; i < 6; ++i) bar->progress->advanceFrame(1);
  EXPECT_FALSE(bar->get_visible());
  // A tree at 0 when the bar arrives starts hidden.
  platform::Lib::current()->removeChild(r);
  bar->set_visible(true);
  platform::Lib::current()->addChild(r);
  EXPECT_FALSE(bar->get_visible());
}

// ---- the attack sprite ----

class TreeAttackTest : public TreeRendererTest {
 protected:
  rt::Ref<TreeAttack> attackOf(const std::string& attacks, const std::string& treeAttrs = "") {
    anim("test_oak.idle", "<animation x='4' length='2'/>");
    rt::Ref<Tree> t = planted(treeInfo(treeAttrs, attacks));
    trees.push_back(t);
    return rt::cast<TreeRenderer>(t->getRenderer())->attack;
  }
  std::vector<rt::Ref<Tree>> trees;
};

TEST_F(TreeAttackTest, AttacksAreReadFromTheAttacksElement) {
  auto a = attackOf("<attacks damage='5' fps='30'><attack damage='x' type='breath' range='2' cooldown='40'/>"
                    "<attack damage='3' animation='swipe' cost='1.5'/><target id='test_boar'/></attacks>");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->attacks->length(), 3);
  auto breath = a->attacks->get(0);
  EXPECT_EQ(breath->damage, 0);  // unparsable
  EXPECT_EQ(breath->type.std(), "breath");
  EXPECT_EQ(breath->animation.std(), "attack");
  EXPECT_EQ(breath->cooldown, 40);
  ASSERT_TRUE(breath->xml);
  EXPECT_EQ(a->attacks->get(1)->animation.std(), "swipe");
  EXPECT_EQ(a->attacks->get(1)->cost, 1.5);
  auto plain = a->attacks->get(2);
  EXPECT_EQ(plain->damage, 5);
  EXPECT_TRUE(plain->type.isNull() || plain->type.std() == "melee");
  EXPECT_EQ(plain->animation.std(), "attack");
  EXPECT_DOUBLE_EQ(a->deltaFrame, 0.5);
  ASSERT_TRUE(a->attack_ids);
  EXPECT_TRUE(a->attack_ids->exists(rt::String("test_boar")));
  // The attack with a rest time is ready at once.
  ASSERT_TRUE(a->cooldowns);
  EXPECT_EQ(a->getCooldown(0), 0);
  EXPECT_EQ(a->getCooldown(1), 0);
  // The tree is the attacker.
  EXPECT_EQ(a->getAttacker().get(), static_cast<mining::world::Object*>(trees[0].get()));
  EXPECT_DOUBLE_EQ(a->deltaFrame * 60, 30);
}

TEST_F(TreeAttackTest, AnimationNamesComeFromTheElementOrTheTree) {
  anim("test_oak.swing", "<animation length='1'/>");
  struct Case {
    const char* attacks;
    const char* state;
    const char* expected;
  } cases[] = {
      {"<attacks idle_anim='x.rest'/>", "idle", "x.rest"},
      {"<attacks animation='claw' tile='plant_test'/>", "swing", "test_oak.swing"},
      {"<attacks animation='claw' tile='plant_test'/>", "bite", "claw.bite"},
      {"<attacks tile='plant_test'/>", "bite", "plant_test.bite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attacks);
    auto a = attackOf(c.attacks);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getAnim(rt::String(c.state)).std(), c.expected);
  }
  // The first animation was asked of the tree's names during construction.
  auto a = attackOf("<attacks idle_anim='test_oak.idle' tile='plant_test'/>");
  EXPECT_EQ(a->animation.std(), "test_oak.idle");
}

TEST_F(TreeAttackTest, BehindPutsTheAttackSpriteUnderTheTree) {
  for (bool behind : {true, false}) {
    rt::Ref<Tree> t = planted(treeInfo("", behind ? "<attacks behind='true'/>" : "<attacks/>"));
    auto r = rt::cast<TreeRenderer>(t->getRenderer());
    ASSERT_TRUE(r->attack);
    EXPECT_EQ(r->getChildIndex(r->attack) == 0, behind);
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

// The hit animation is built at the first hit, not with the sprite, and
// stands where it stands when built with the others: above the grow and
// idle animations, under the health bar, above an attack sprite behind the tree.
TEST_F(TreeAttackTest, TheHitAnimationIsBuiltAtTheFirstHitInItsPlace) {
  for (bool behind : {true, false}) {
    SCOPED_TRACE(behind ? "attack behind" : "attack in front");
    rt::Ref<Tree> t = planted(treeInfo("", behind ? "<attacks behind='true'/>" : "<attacks/>"));
    auto r = sprite(t);
    ASSERT_TRUE(r->anim_cache);
    EXPECT_FALSE(r->anim_cache->exists(rt::String("test_oak.hit")));
    rt::Ref<lerps::LerpSpriteFL> grow = r->anim_cache->get(rt::String("test_oak.grow"));
    rt::Ref<lerps::LerpSpriteFL> idle = r->anim_cache->get(rt::String("test_oak.idle"));
    ASSERT_TRUE(grow && idle);
    t->setHealth(t->health - 5, true, rt::Dynamic(player));
    ASSERT_EQ(r->animation.std(), "test_oak.hit");
    rt::Ref<lerps::LerpSpriteFL> hit = r->anim_cache->get(rt::String("test_oak.hit"));
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->get_visible());
    EXPECT_FALSE(idle->get_visible());
    const int32_t at = r->getChildIndex(hit);
    EXPECT_EQ(at, r->getChildIndex(idle) + 1);
    EXPECT_GT(r->getChildIndex(idle), r->getChildIndex(grow));
    EXPECT_EQ(r->getChildIndex(r->attack) < at, behind);
    rt::Ref<platform::display::DisplayObject> above = r->getChildAt(at + 1);
    EXPECT_TRUE(rt::as<TreeHealthBar>(above)) << "the health bar stays above the animations";
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

TEST_F(TreeAttackTest, AMissingTileIsReportedAndLeavesTheSpriteBare) {
  auto a = attackOf("<attacks tile='test_no_such_tile' damage='1'/>");
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->tile);
  EXPECT_TRUE(traced("No Tile found: test_no_such_tile"));
}

TEST_F(TreeAttackTest, AGrownIdleTreeAttacksAPlayerInReachOnEitherSide) {
  // Open ground: nothing walls the tree in. The search reaches the attack's
  // range plus a tile from the tree's centre (104), on either side.
  auto ground = ascii_area::AsciiArea{{"                    ", "####################"}}.build();
  ground->addObject(player);
  struct Case {
    const char* name;
    int32_t playerX;
    const char* friendly;
    bool attacks;
  } cases[] = {{"in reach on one side", 110, "", true},
               {"in reach on the other", 80, "", true},
               {"out of reach", 200, "", false},
               {"friendly fire off: the engine's filter", 110, " friendlyFire='false'", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->setPosition(c.playerX, 0);
    anim("test_oak.idle", "<animation x='4' length='2'/>");
    rt::Ref<Tree> t = tree(treeInfo("", std::string("<attacks tile='plant_test' damage='3'") + c.friendly + "/>"));
    ground->addObject(t);
    auto a = rt::cast<TreeRenderer>(t->getRenderer())->attack;
    ASSERT_TRUE(a);
    a->advanceFrame(1);
    EXPECT_EQ(a->started ? a->started->length() : 0, c.attacks ? 1 : 0);
    if (c.attacks && a->started) {
      EXPECT_EQ(a->started->get(0).as<rt::DynArray>()->get(0).as<mining::Player>().get(), player.get());
    }
    ground->objects->destroyObject(t, nullptr, nullptr);
  }
  ground->objects->destroyObject(player, nullptr, nullptr);
}

TEST_F(TreeAttackTest, AGrowingOrBusyTreeNeverAttacks) {
  auto ground = ascii_area::AsciiArea{{"                    ", "####################"}}.build();
  ground->addObject(player);
  player->setPosition(110, 0);
  anim("test_oak.idle", "<animation x='4' length='2'/>");
  for (bool growing : {true, false}) {
    SCOPED_TRACE(growing ? "growing" : "busy");
    rt::Ref<Tree> t = tree(treeInfo("", "<attacks tile='plant_test' damage='3'/>"));
    ground->addObject(t);
    auto a = rt::cast<TreeRenderer>(t->getRenderer())->attack;
    if (growing)
      t->setGrowth(3);
    else
      a->setAnimation(rt::String("test_oak.swing"));
    a->advanceFrame(1);
    EXPECT_FALSE(a->started);
    ground->objects->destroyObject(t, nullptr, nullptr);
  }
  ground->objects->destroyObject(player, nullptr, nullptr);
}

TEST_F(TreeAttackTest, ARefusedRepeatEndsTheAttackOnTheTree) {
  auto a = attackOf("<attacks damage='3'/>");
  int ends = 0;
  auto listener = rt::fn([&ends](rt::Dynamic) {
    ++ends;
    return rt::Dynamic();
  });
  trees[0]->addEventListener(rt::String("end_attack"), listener);
  EXPECT_FALSE(a->repeatAttack(nullptr));  // nothing repeats
  a->currentAttack = a->attacks->get(0);
  a->frame = 0;
  EXPECT_TRUE(a->repeatAttack(nullptr));  // early in the animation it goes on without a target
  trees[0]->removeEventListener(rt::String("end_attack"), listener);
  EXPECT_EQ(ends, 1);
}

}  // namespace
