// Trees and their definitions: the collect and blocking thresholds, the
// default felling sound, health that follows growth, damage only past
// collect, defence, oxygen in the area, the weapon that makes a tree an
// action, felling (the area's "tree_cut", the renderer's felling, the
// killer's script, kill count and achievement) and the loot of each stage.

#include "mining/world/Tree.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mining/renderer/TreeAttack.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/State.hpp"
#include "mining/world/Element.hpp"
#include "orvex/common/SingleIterator.hpp"
#include "mining/world/RemoveEvent.hpp"
#include "mining/world/support/PlantFixture.hpp"
#include "orvexfl/achievement/Achievements.hpp"

using mining::world::Tree;
using mining::world::TreeInfo;

namespace {

// Builds trees from short XML definitions and checks how growth drives everything else: compared
// with the collect and grown thresholds, it settles health, damage, loot and whether a weapon may
// be used. Definitions write these thresholds at a quarter of the units that growth runs in, so
// grown='10' becomes 40. The looping tests share static renderer lists, traces and one achievement
// store between their passes, and reset them so that each pass counts its own tree.
class TreeTest : public planttest::PlantFixture {
 protected:
  // The stack a loot iterator yields, or null for no loot.
  static rt::Ref<mining::item::ItemCt> stack(const rt::Dynamic& loot) {
    // A null value means that nothing drops. Reading the stack advances the iterator, so pass each
    // loot value through here once.
    if (loot.isNull()) return nullptr;
    auto it = loot.as<orvex::common::SingleIterator>();
    return it ? it->next().as<mining::item::ItemCt>() : nullptr;
  }
};

// Thresholds come out at four times the attribute: collect='5' gives 20 and blocking='2' gives 8.
// Without collect the tree takes grown, 10 * 4 = 40; without blocking it takes infinity, which no
// finite growth reaches. A sound child with the id "death" replaces the default.
TEST_F(TreeTest, TheDefinitionReadsItsThresholdsAndDeathSound) {
  rt::Ref<TreeInfo> plain = rt::make<TreeInfo>(model_test::view("<tree id='t' grown='10'/>"));
  EXPECT_EQ(plain->collect, 40);  // absent: grown
  EXPECT_EQ(plain->blocking, std::numeric_limits<double>::infinity());
  EXPECT_EQ(plain->getBase().std(), "tree");
  auto sounds = rt::as<rt::StringMap<rt::String>>(plain->sounds);
  ASSERT_TRUE(sounds);
  EXPECT_EQ(sounds->get(rt::String("death")).std(), "tree_felled");
  rt::Ref<TreeInfo> set = rt::make<TreeInfo>(
      model_test::view("<tree id='t' collect='5' blocking='2'><sound id='death' value='crash'/></tree>"));
  EXPECT_EQ(set->collect, 20);
  EXPECT_EQ(set->blocking, 8);
  EXPECT_EQ(rt::as<rt::StringMap<rt::String>>(set->sounds)->get(rt::String("death")).std(), "crash");
  EXPECT_TRUE(rt::as<Tree>(set->create(rt::Dynamic(0), rt::Dynamic(0))));
}

TEST_F(TreeTest, HealthFollowsTheThresholds) {
  // health 40: a quarter is 10; collect 20 units, grown 40 units.
  struct Case {
    const char* name;
    double from;
    // Growth values passed to setGrowth in turn, so a case can cross the thresholds one by one or
    // both in a single call.
    std::vector<double> steps;
    // The two results switch at different points around grown: growth 40 already gives the full
    // maximum of 40, but health stays at 10 until growth passes 40. Growth 20, exactly on collect,
    // still leaves health at 0.
    int32_t health, max;
  } cases[] = {
      {"a sapling", 0, {10}, 0, 10},
      {"at collect exactly", 0, {20}, 0, 10},
      {"past collect", 0, {10, 21}, 10, 10},
      {"past grown", 0, {10, 21, 41}, 40, 40},
      {"past both at once", 0, {41}, 40, 40},
      {"at grown exactly", 0, {21, 40}, 10, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<Tree> t = tree(treeInfo());
    EXPECT_EQ(t->health, 40);  // a new tree is grown
    // A new tree is already past both thresholds, so growth goes back to 0 for the steps to cross
    // them upwards. Health must then be zeroed by hand, or the old 40 would hide what the steps
    // set.
    t->setGrowth(0);
    EXPECT_EQ(t->health, 40);  // a reset leaves health alone
    t->health = 0;
    for (double g : c.steps) t->setGrowth(g);
    EXPECT_EQ(t->health, c.health);
    EXPECT_EQ(t->getMaxHealth(), c.max);
  }
}

TEST_F(TreeTest, DamageOnlyPastCollectAndDefenceByElement) {
  rt::Ref<Tree> t = tree(treeInfo("defense='3' elementDefense='2'"));
  // Growth 20 sits exactly on collect and yields 0; 21 is the first whole unit that lets damage
  // through. Of the arguments 5, 7 and 9, it is the second that comes back as the power.
  struct Case {
    double growth;
    int power;
  } cases[] = {{0, 0}, {20, 0}, {21, 7}, {50, 7}};
  for (const Case& c : cases) {
    t->growth = c.growth;
    EXPECT_EQ(t->attackPower(rt::Dynamic(5), rt::Dynamic(7), rt::Dynamic(9), rt::Dynamic(), rt::Dynamic(true)),
              c.power)
        << c.growth;
  }
  // Without an element the defence is the plain 3. Against an attack with an element,
  // elementDefense is added: 3 + 2 = 5.
  EXPECT_EQ(t->getDefense(nullptr, false, false, false), 3);
  EXPECT_EQ(t->getDefense(rt::make<mining::world::Element>(rt::String("fire")), false, false,
                          false),
            5);
  EXPECT_TRUE(t->getDefaultBlood().isNull());
  EXPECT_FALSE(t->canFlip());
  // "element" names the defence element, else "plant" (the core data's); a
  // missing one is reported.
  ASSERT_TRUE(t->getDefenseElement());
  EXPECT_EQ(t->getDefenseElement()->id.std(), "plant");
  EXPECT_FALSE(tree(treeInfo("element='no_wood'"))->getDefenseElement());
  EXPECT_TRUE(traced("No Element found: no_wood"));
}

// A tree puts its generateO2 into the area's total when planted and takes it out when destroyed:
// 0.5 + 1.5 gives base + 2, and base + 0.5 once b is gone.
TEST_F(TreeTest, StandingTreesAddTheirOxygenToTheArea) {
  const double base = field->generateO2;
  rt::Ref<Tree> a = planted(treeInfo("generateO2='0.5'"), 32);
  rt::Ref<Tree> b = planted(treeInfo("generateO2='1.5'"), 64);
  EXPECT_DOUBLE_EQ(field->generateO2, base + 2);
  // Removal has to subtract the 1.5 that b brought in, not the field's present value; using 9
  // would leave the area at base - 7.
  b->generateO2 = 9;  // what leaves is what was added
  field->objects->destroyObject(b, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(field->generateO2, base + 0.5);
  planted(treeInfo("generateO2='x'"), 96);
  EXPECT_DOUBLE_EQ(field->generateO2, base + 0.5);  // no number: nothing added
  // The tree with the unreadable amount is still standing, so landing exactly on base shows that
  // it put nothing into the total.
  field->objects->destroyObject(a, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(field->generateO2, base);
}

TEST_F(TreeTest, AMeleeWeaponMakesTheTreeAnAction) {
  rt::Ref<Tree> t = planted(treeInfo());
  // canCollect and getAction agree: false and null for the unarmed player, true and an action
  // after arm(). A null player is accepted and gets false.
  EXPECT_FALSE(t->canCollect(player));
  EXPECT_TRUE(t->getAction(player).isNull());
  EXPECT_FALSE(t->canCollect(nullptr));
  arm();
  EXPECT_TRUE(t->canCollect(player));
  EXPECT_FALSE(t->getAction(player).isNull());
  // Operating swings the weapon; it never harvests.
  int harvests = 0;
  t->addEventListener(Tree::HARVEST, rt::fn([&harvests](rt::Dynamic) { ++harvests; return rt::Dynamic(); }));
  t->onOperate(player);
  EXPECT_EQ(harvests, 0);
  // Still past the grown threshold of 40; a felling would have put growth at 0.
  EXPECT_EQ(t->growth, 42);
  // A sapling cannot be damaged, so no weapon is one to use on it.
  t->growth = 10;
  EXPECT_FALSE(t->canCollect(player));
}

// A loss of 100 against a health of 40 fells the tree in one blow, and IGNORE_ARMOR keeps defence
// out of the sum. TREE_CUT fires once in every case, while the kill count and achievement need a
// player as killer and the kills entry needs a renderer.
TEST_F(TreeTest, FellingTellsTheAreaThePlayerAndTheRenderer) {
  struct Case {
    const char* name;
    bool byPlayer, rendered;
  } cases[] = {{"by the player, shown", true, true}, {"by no player", false, true}, {"without a sprite", true, false}};
  auto achievements = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
  ASSERT_TRUE(achievements);
  achievements->add(rt::Xml::parseElement(rt::String("<achievement id='lumberjack'/>")), "data/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is static, so a fresh one per pass makes its length count this tree's felling
    // alone.
    mining::renderer::TreeRenderer::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    rt::Ref<Tree> t = planted(treeInfo("kill_achievement='lumberjack'"));
    if (c.rendered) t->getRenderer();
    std::vector<rt::Ref<mining::world::RemoveEvent>> cuts;
    auto listener = rt::fn([&cuts](rt::Dynamic e) {
      cuts.push_back(e.as<mining::world::RemoveEvent>());
      return rt::Dynamic();
    });
    field->addEventListener(Tree::TREE_CUT, listener);
    // The same player serves all passes and his kills add up, so the check compares with the count
    // before the blow.
    const int32_t kills = player->state->getKillCount(rt::String("test_oak"));
    rt::Dynamic killer = c.byPlayer ? rt::Dynamic(player) : rt::Dynamic();
    t->loseHealth(100, mining::world::Object::IGNORE_ARMOR, killer);
    // Taken off before the ASSERT, which leaves the test at once on failure: the lambda refers to
    // cuts, which ends with this pass.
    field->removeEventListener(Tree::TREE_CUT, listener);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]->data.as<Tree>().get(), t.get());
    EXPECT_EQ(cuts[0]->killer.get(), c.byPlayer ? static_cast<rt::Object*>(player.get()) : nullptr);
    EXPECT_EQ(mining::renderer::TreeRenderer::kills->length(), c.rendered ? 1 : 0);
    EXPECT_EQ(t->growth, 0);  // it regrows from the stump
    EXPECT_EQ(t->health, 0);
    EXPECT_EQ(player->state->getKillCount(rt::String("test_oak")), kills + (c.byPlayer ? 1 : 0));
    EXPECT_EQ(achievements->hasAchievement(rt::String("lumberjack")), c.byPlayer);
    // Without this the achievement earned in the first pass would still be held in the second,
    // which expects none.
    achievements->clear();
    // Felling leaves the tree in the area as a stump, so it is removed before the next pass plants
    // another.
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

// With false as the second argument no TREE_CUT reaches the area, yet growth still drops to 0 and
// the renderer still records the felling. Those two follow from health reaching zero, not from the
// death handling.
TEST_F(TreeTest, AZeroHealthWithoutDeathHandlingStillFells) {
  for (bool rendered : {true, false}) {
    SCOPED_TRACE(rendered);
    mining::renderer::TreeRenderer::kills = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
    rt::Ref<Tree> t = planted(treeInfo());
    if (rendered) t->getRenderer();
    int cuts = 0;
    auto listener = rt::fn([&cuts](rt::Dynamic) { ++cuts; return rt::Dynamic(); });
    field->addEventListener(Tree::TREE_CUT, listener);
    t->setHealth(0, false);
    field->removeEventListener(Tree::TREE_CUT, listener);
    EXPECT_EQ(cuts, 0);
    EXPECT_EQ(t->growth, 0);
    EXPECT_EQ(mining::renderer::TreeRenderer::kills->length(), rendered ? 1 : 0);
    field->objects->destroyObject(t, nullptr, nullptr);
  }
}

TEST_F(TreeTest, TheFellingDropsTheKillLootWhileShown) {
  show();
  // The loot flies to the feller in the feller's area.
  field->addObject(player);
  rt::Ref<Tree> t = planted(treeInfo("", "<loot id='log' count='3'/>"));
  t->getRenderer();
  t->loseHealth(100, mining::world::Object::IGNORE_ARMOR, rt::Dynamic(player));
  // The table's count='3' arrives as one collect entry holding one stack of 3, not as three
  // entries or three stacks.
  ASSERT_EQ(mining::renderer::CollectLoot::collects->length(), 1);
  auto items = mining::renderer::CollectLoot::collects->get(0)->get("items").as<rt::DynArray>();
  ASSERT_EQ(items->length(), 1);
  EXPECT_EQ(items->get(0).as<mining::item::ItemCt>()->count, 3);
}

TEST_F(TreeTest, LootByStageDropsEntriesBelowOne) {
  // Growth 50 is past grown (40) and gives the harvest; 30 lies between collect (20) and grown and
  // gives the collect child. A kill uses the kill table instead, and an empty table does not fall
  // back to the harvest, whereas a young tree without a collect child does.
  struct Case {
    const char* name;
    const char* inner;
    double growth;
    bool killed;
    const char* item;  // null: no loot
    int count;
  } cases[] = {
      {"kill table", "<loot id='log' count='2'/>", 50, true, "log", 2},
      {"kill table of nothing", "<loot id='log' count='0'/>", 50, true, nullptr, 0},
      {"empty kill table", "", 50, true, nullptr, 0},
      {"grown: the harvest", "", 50, false, "log", 1},
      {"young with a collect child", "<collect loot='berry' min='2' max='3'/>", 30, false, "berry", 2},
      {"a collect child without counts", "<collect loot='berry'/>", 30, false, nullptr, 0},
      {"a collect child of no item", "<collect loot='bark'/>", 30, false, nullptr, 0},
      {"young without one: one of the harvest item", "", 30, false, "log", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<Tree> t = tree(treeInfo("", c.inner));
    t->growth = c.growth;
    rt::Ref<mining::item::ItemCt> s = stack(t->getLoot(nullptr, c.killed));
    if (!c.item) {
      EXPECT_FALSE(s);
      continue;
    }
    ASSERT_TRUE(s);
    EXPECT_EQ(s->item->id.std(), c.item);
    EXPECT_EQ(s->count, c.count);
  }
  // Traces gather over the whole loop, so the report from the "bark" case can be looked up after
  // it.
  EXPECT_TRUE(traced("No Item found: bark"));
}

TEST_F(TreeTest, EffectsSitHigherAndOnlyTheAttackSpriteTakesFrameSpeed) {
  rt::Ref<Tree> t = planted(treeInfo());
  auto r = rt::cast<mining::renderer::TreeRenderer>(t->getRenderer());
  auto fx = rt::make<lerps::LerpSpriteFL>();
  t->setEffectPos(fx, rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(fx->get_y(), -8);
  // Without an attack sprite the speed has no effect on the renderer. Once attack is set, the same
  // call puts 0.5 on the attack sprite and still leaves the renderer at 1.
  t->setFrameSpeed(rt::Dynamic(r), 0.5);
  EXPECT_EQ(r->frameSpeed, 1);
  r->attack = rt::create<mining::renderer::TreeAttack>(t, rt::Xml::parseElement(rt::String("<attacks damage='1'/>")));
  t->setFrameSpeed(rt::Dynamic(r), 0.5);
  EXPECT_EQ(r->attack->frameSpeed, 0.5);
  EXPECT_EQ(r->frameSpeed, 1);
  // A push of 40 does not move a tree: it stays at 96.
  t->knockback(40);
  EXPECT_EQ(t->xPos, 96);
}

TEST_F(TreeTest, TheKillerRunsItsTypesScriptAndCountsTheKill) {
  auto achievements = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
  ASSERT_TRUE(achievements);
  achievements->add(rt::Xml::parseElement(rt::String("<achievement id='lumberjack'/>")), "data/");
  rt::Ref<Tree> t = tree(treeInfo("kill_achievement='lumberjack'"));
  const auto script = "<onKill><action>trace(\"onKill \" + this.id + \" \" + this.count)</action></onKill>";
  for (bool isLocal : {false, true}) {
    SCOPED_TRACE(isLocal);
    // Traces and achievements are shared by both passes; leftovers from one could pass for results
    // of the other.
    model_test::traces().clear();
    achievements->clear();
    rt::Ref<mining::Player> hunter = isLocal ? local(type(script)) : remote(type(script));
    t->defeatedBy(rt::Dynamic(hunter));
    // Scripts run for this game's own player only; the kill counts for both.
    EXPECT_EQ(traced("onKill test_oak 1"), isLocal);
    // Each pass has its own hunter, so the count is exactly 1 and needs no earlier value to
    // compare with.
    EXPECT_EQ(hunter->state->getKillCount(rt::String("test_oak")), 1);
    EXPECT_EQ(achievements->hasAchievement(rt::String("lumberjack")), isLocal);
  }
  t->defeatedBy(rt::Dynamic());  // no player: nothing
}

}  // namespace
