// Upgrading the structure the player stands at (centred on it, no cursor,
// "no_upgrade" elsewhere) and dismantling it: which inventory item matches,
// the dismantle prompt and what it gives back, the structures removed
// without an item, and what an upgrade's replacement leaves to the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::item::Action;
using placementtest::BuildingFixture;

// Shared ground for the upgrade and dismantle tests. The two structures differ in width on
// purpose: the bench is 32 wide and the shop 48, so centring one on the other gives an offset that
// a plain copy of the old position would not.
class ActionUpgradeTest : public BuildingFixture {
 protected:
  // The base set-up runs before the definitions. The five bare items have no actions; they serve
  // as costs and as stored goods, so finding one in the inventory tells which definition or store
  // it came from.
  void SetUp() override {
    BuildingFixture::SetUp();
    for (const char* id : {"plank", "stone", "nail", "rope", "glue"}) item(std::string("<item id='") + id + "'/>");
    bench = structure("<structure id='bench' width='32' height='16'/>");
    shop = structure("<structure id='shop' width='48' height='16'/>");
  }
  static std::vector<std::string> keys() {
    return warnedKeys({"no_upgrade", "no_structure", "no_blueprint", "one_structure"});
  }
  // The ids of the requirements the (only) dismantle prompt lists.
  static std::vector<std::string> listed() {
    // Any number of prompts other than one comes back as a single entry such as "prompts: 0", so a
    // failed comparison prints the count instead of reading past the end of the list. A prompt
    // with no requirements array gives an empty list.
    std::vector<std::string> out;
    auto all = dismantlePrompts();
    if (all.size() != 1) return {"prompts: " + std::to_string(all.size())};
    auto reqs = all[0]->reqs.as<rt::ArrayBase>();
    for (int32_t i = 0; reqs && i < reqs->length(); ++i)
      out.push_back(reqs->getDyn(i).as<mining::npc::Requirement>()->id.std());
    return out;
  }
  // The dismantle action names no structure, so the cost offered back has to come from another
  // stack in the inventory. Tests that give no such stack cover the case without an item.
  rt::Ref<mining::item::ItemInfo> pryBar() { return item("<item id='pry'><action id='dismantle'/></item>"); }

  rt::Ref<mining::structure::StructureInfo> bench, shop;
};

TEST_F(ActionUpgradeTest, AnUpgradeIsCentredOnTheOldStructureAndStartsItsConstruction) {
  struct Case {
    const char* attrs;
    // The bench stands at tile 4, which is x 64, so its centre is 64 + 16 = 80, and half the
    // shop's width is 24. The unaligned result 56 lies midway between the tile edges 48 and 64;
    // with alignTile the expected edge is the upper one, 64.
    int32_t x;
  } cases[] = {{"", 56}, {"alignTile='true'", 64}};  // floor(64 + 16 - 24 + 0.5) = 56
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    field(64);
    auto old = stand(bench, 4, 0);
    auto kit = item(std::string("<item id='shop_kit'><action id='upgrade' structure='shop' upgrade='bench' ") +
                    c.attrs + "/></item>");
    // With this option off the use starts the construction at once. The next test leaves the
    // option alone and gets a prompt first.
    mining::Player::BLUEPRINT_PLACE = false;
    // Both passes share one player, so the inventory is emptied to make the final count of 1 speak
    // for this pass's kit.
    player->inventory->clear();
    give("shop_kit", 1);
    EXPECT_FALSE(use(kit));
    EXPECT_TRUE(cursors().empty());  // no cursor: the place is the old one's
    ASSERT_EQ(blueprints().size(), 1u);
    EXPECT_EQ(blueprints()[0]->xPos, c.x);
    EXPECT_EQ(blueprints()[0]->blueprint.get(), kit.get());
    EXPECT_TRUE(old->getArea());  // the old one stands until its replacement is built
    EXPECT_EQ(held("shop_kit"), 1);
  }
}

TEST_F(ActionUpgradeTest, WithTheOptionOnTheUpgradeIsPaidFirst) {
  field(64);
  stand(bench, 4, 0);
  // The cost equals what the player is given below, two planks, so a payment leaves exactly zero
  // and a second or partial one would show.
  auto kit = item(
      "<item id='shop_kit'><action id='upgrade' structure='shop' upgrade='bench'>"
      "<item id='plank' count='2'/></action></item>");
  give("plank", 2);
  use(kit);
  ASSERT_EQ(prompts().size(), 1u);
  // Until the prompt is accepted no blueprint may exist; accepting both takes the planks and sets
  // the blueprint.
  EXPECT_TRUE(blueprints().empty());
  ASSERT_TRUE(prompts()[0]->accept());
  EXPECT_EQ(heldAll("plank"), 0);
  EXPECT_EQ(blueprints().size(), 1u);
}

TEST_F(ActionUpgradeTest, NothingToUpgradeFlashesTheNewStructureAtThePlayer) {
  field(64);
  auto other = structure("<structure id='shed' width='32' height='16'/>");
  auto kit = item("<item id='shop_kit'><action id='upgrade' structure='shop' upgrade='bench'/></item>");
  mining::Player::BLUEPRINT_PLACE = false;
  use(kit);  // nothing there
  stand(other, 4, 0);
  // Counted after the first use and after the shed stands, so the child at this index can only be
  // the one that the second use adds.
  const int32_t before = area->renderer->get_numChildren();
  use(kit);  // another structure
  EXPECT_EQ(keys(), (std::vector<std::string>{"no_upgrade", "no_upgrade"}));
  EXPECT_TRUE(blueprints().empty());
  ASSERT_EQ(area->renderer->get_numChildren(), before + 1);
  auto flash = rt::as<tiles::render::StaticPlayAnimation>(area->renderer->getChildAt(before));
  ASSERT_TRUE(flash);
  auto b = player->getBounds();
  // Half the shop's width, 24, is taken from the centre of the player's bounds, not from the
  // shed's position: the flash shows the new structure's size around the player. The added 0.5 and
  // floor round to a whole pixel.
  EXPECT_EQ(flash->get_x(), std::floor(b->x + b->width / 2.0 - 24 + 0.5));
}

struct MatchCase {
  const char* name;
  // The order matters: the first two cases hold the same two kits and differ only in which comes
  // first.
  std::vector<std::string> items;  // the inventory's stacks, in order
  // A single entry that starts with "warning " means no prompt is expected, and the rest of it is
  // the warning's key.
  std::vector<std::string> listed;  // the requirements offered back, or the warning
};

TEST_F(ActionUpgradeTest, TheFirstMatchingStackNamesWhatComesBack) {
  // Costs tell the kits apart: plank means kit_a matched and stone means kit_up. In kit_other both
  // actions cost glue, so glue in the result would show that the upgrade action was reached
  // although a build action for another structure comes first.
  const char* defs[] = {
      "<item id='kit_a'><action id='build' structure='bench'><item id='plank' count='2'/></action></item>",
      "<item id='kit_b'><action id='build' structure='bench'><item id='nail' count='3'/></action></item>",
      "<item id='kit_off'><action id='build' structure='bench' dismantle='false'><item id='rope'/></action></item>",
      "<item id='kit_other'><action id='build' structure='shed'><item id='glue'/></action>"
      "<action id='upgrade' structure='bench'><item id='glue'/></action></item>",
      "<item id='kit_up'><action id='upgrade' structure='bench' upgrade='shed'><item id='stone'/></action></item>",
      "<item id='kit_alt'><action id='build' structure='shed'><alternate id='bench'/><item id='rope'/></action></item>",
      "<item id='kit_attr'><action id='build' structure='shed' alternate='bench'><item id='nail'/></action></item>",
  };
  for (const char* d : defs) item(d);
  const MatchCase cases[] = {
      {"the earlier of two", {"kit_a", "kit_b"}, {"plank"}},
      {"the earlier of two, the other way", {"kit_b", "kit_a"}, {"nail"}},
      {"dismantle=false is passed over", {"kit_off", "kit_b"}, {"nail"}},
      {"dismantle=false alone", {"kit_off"}, {"warning no_blueprint"}},
      {"a build action for another structure hides its upgrade", {"kit_other"}, {"warning no_blueprint"}},
      {"an upgrade action without a build action", {"kit_up"}, {"stone"}},
      {"an alternate child", {"kit_alt"}, {"rope"}},
      {"the alternate attribute", {"kit_attr"}, {"nail"}},
      {"no item", {}, {"warning no_blueprint"}},
  };
  auto pry = pryBar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field(64);
    stand(bench, 4, 0);
    player->inventory->clear();
    // The bar goes in first and so sits ahead of the kits, yet it must not count as a match, as
    // the case with no other item shows.
    give("pry", 1);
    for (const auto& id : c.items) give(id.c_str(), 1);
    // Prompts and warnings gather in static lists that outlive a pass. Without emptying them,
    // listed() would report the prompts of earlier cases as a count, and keys() would return old
    // warnings.
    mining::ui::DismantlePrompt::opened->resize(0);
    Action::warnings->resize(0);
    EXPECT_FALSE(use(pry));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The prefix has 8 characters, and "warning no_blueprint" cut there leaves "no_blueprint".
    if (c.listed.size() == 1 && c.listed[0].rfind("warning ", 0) == 0) {
      EXPECT_TRUE(dismantlePrompts().empty());
      EXPECT_EQ(keys(), std::vector<std::string>{c.listed[0].substr(8)});
    } else {
      EXPECT_EQ(listed(), c.listed);
    }
  }
}

TEST_F(ActionUpgradeTest, AcceptingGivesBackTheCostAndTakesTheStructureDown) {
  field(64);
  auto box = structure("<structure id='box' width='32' height='16' includeInventory='true'/>");
  // The nails are marked consume='false': building needs them but does not use them up, so
  // dismantling must not hand any out. The planks are the part of the cost that can come back.
  item("<item id='box_kit'><action id='build' structure='box'>"
       "<item id='plank' count='3'/><item id='nail' count='2' consume='false'/></action></item>");
  auto s = stand(box, 4, 0);
  // Rope is not part of the cost, so any rope the player ends up with must come from the box's own
  // inventory.
  s->inventory->addItems(known("rope"), 4);
  give("box_kit", 1);
  auto pry = pryBar();
  use(pry);
  ASSERT_EQ(dismantlePrompts().size(), 1u);
  auto prompt = dismantlePrompts()[0];
  EXPECT_EQ(prompt->text.object(),
            orvex::common::Lang::getText(rt::String("structure"), rt::String("dismantle")).get());
  EXPECT_TRUE(s->getArea());  // nothing before the answer
  prompt->accept();
  EXPECT_EQ(heldAll("plank"), 2);  // the default share: floor(3 x 0.7 + 0.5)
  EXPECT_EQ(heldAll("nail"), 0);  // never taken, never given
  EXPECT_EQ(heldAll("rope"), 4);  // what it held
  EXPECT_FALSE(s->getArea());
  EXPECT_FALSE(area->getStructureById(rt::String("box")));
  // The returned list covers the refunded cost alone: one entry of two planks, with neither the
  // nails nor the four ropes that were stored in the box.
  ASSERT_EQ(prompt->returned->length(), 1);
  EXPECT_EQ(prompt->returned->get(0).as<mining::item::ItemCt>()->count, 2);
}

TEST_F(ActionUpgradeTest, ADismantlePaysOnlyWhileTheStructureStands) {
  field(64);
  item("<item id='bench_kit'><action id='build' structure='bench'><item id='plank' count='3'/></action></item>");
  auto s = stand(bench, 4, 0);
  give("bench_kit", 1);
  use(pryBar());
  ASSERT_EQ(dismantlePrompts().size(), 1u);
  // The prompt was opened while the bench stood and is still open. Accepting checks the structure
  // again at that moment, so a removal in between pays nothing.
  area->removeStructure(s, nullptr);  // taken down meanwhile
  dismantlePrompts()[0]->accept();
  EXPECT_EQ(heldAll("plank"), 0);
  // Accepting twice pays once.
  auto again = stand(bench, 4, 0);
  // A new bench now stands on the same spot. The prompt belongs to the earlier one, so accepting
  // it again neither pays nor takes the new bench down.
  dismantlePrompts()[0]->accept();
  EXPECT_EQ(heldAll("plank"), 0);
  EXPECT_TRUE(again->getArea());
}

TEST_F(ActionUpgradeTest, AConfirmationIsAskedFirst) {
  field(64);
  auto asked = structure("<structure id='safe' width='32' height='16' confirmDismantle='>>Sure?'/>");
  // Without a count the cost is one plank, and the default share rounds it back up to a whole one:
  // floor(1 x 0.7 + 0.5) = 1.
  item("<item id='safe_kit'><action id='build' structure='safe'><item id='plank'/></action></item>");
  auto s = stand(asked, 4, 0);
  give("safe_kit", 1);
  use(pryBar());
  auto prompt = dismantlePrompts().at(0);
  ASSERT_TRUE(prompt->confirmText);
  // This first accept only raises the question. The structure is removed and the plank returned
  // when the question itself is accepted, so both are checked before and after that step.
  prompt->accept();
  ASSERT_TRUE(prompt->question);
  EXPECT_TRUE(s->getArea());
  EXPECT_EQ(heldAll("plank"), 0);
  prompt->question->accept();
  EXPECT_FALSE(s->getArea());
  EXPECT_EQ(heldAll("plank"), 1);
}

TEST_F(ActionUpgradeTest, WithoutAnItemOnlyCropsAndRemovableStructuresGo) {
  field(64);
  auto pry = pryBar();
  // Nothing stands here yet, so this gives the first of the two warnings compared at the end.
  use(pry);  // nothing here
  mining::item::CropInfo::loadCrop(view("<crop id='turnip' width='16' height='16'/>"), false);
  // Crop, bed and rock are set on the same tile in turn. This works because the first two are gone
  // before the next is placed; the rock, which stays, has to come last.
  auto crop = stand(mining::item::CropInfo::get(rt::String("turnip"))->structure, 4, 0);
  use(pry);
  EXPECT_FALSE(crop->getArea());
  auto bed = stand(structure("<structure id='bed' width='16' height='16' removeButton='>>Remove'/>"), 4, 0);
  use(pry);
  EXPECT_FALSE(bed->getArea());
  auto rock = stand(structure("<structure id='rock' width='16' height='16' dismantleWarning='>>Too heavy'/>"), 4, 0);
  use(pry);
  EXPECT_TRUE(rock->getArea());
  EXPECT_TRUE(dismantlePrompts().empty());
  auto w = Action::warnings;
  // The crop and the bed go without a word, so the only warnings are the one for the empty spot
  // and the rock's own text, which replaces the general message and is shown without its leading
  // ">>".
  ASSERT_EQ(w->length(), 2);
  EXPECT_EQ(w->get(0).object(), text("no_structure").get());
  EXPECT_EQ(w->get(1).toString().std(), "Too heavy");
}

TEST_F(ActionUpgradeTest, AReplacementWithoutAnInventoryLeavesTheOldItemsToThePlayer) {
  field(64);
  auto box = structure("<structure id='box' width='32' height='16' includeInventory='true'/>");
  auto crate = structure("<structure id='crate' width='32' height='16' includeInventory='true'/>");
  auto old = stand(box, 4, 0);
  old->inventory->addItems(known("rope"), 5);
  old->set_name(rt::String("Old box"));
  // Into a structure with an inventory everything moves over.
  auto next = crate->build(player, area, 64, 0, nullptr, nullptr);
  ASSERT_TRUE(next);
  // The crate was built on the box's spot, so it takes over the box's five ropes and also its
  // custom name. The player's count of zero shows that nothing was handed out on the way.
  EXPECT_EQ(next->inventory->getItemCount(known("rope")), 5);
  EXPECT_EQ(next->name.std(), "Old box");
  EXPECT_EQ(heldAll("rope"), 0);
  // Into one without, the placing player takes it.
  auto last = shop->build(player, area, 64, 0, nullptr, nullptr);
  ASSERT_TRUE(last);
  EXPECT_EQ(heldAll("rope"), 5);
  // The ropes are moved, not copied: the replaced crate must end up empty, or the five would exist
  // twice.
  EXPECT_EQ(next->inventory->getItemCount(known("rope")), 0);
}

}  // namespace
