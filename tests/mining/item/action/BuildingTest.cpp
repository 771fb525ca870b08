// Building a structure with an item: the refusals, the build prompt that
// takes the requirements, the cursor next to the player, confirming and
// cancelling (what comes back), the cursor's offset and preview, and the
// scripted placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/item/CropInfo.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::item::Action;
using placementtest::BuildingFixture;

// Registers three cost items and a bench 32 pixels wide and 16 high before each test. A typical
// test uses a kit, accepts the build prompt if BLUEPRINT_PLACE asks for one, and then confirms or
// cancels through the modal of the cursor.
class ActionBuildingTest : public BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    item("<item id='plank'/>");
    item("<item id='stone'/>");
    item("<item id='square'/>");
    structure("<structure id='bench' width='32' height='16'/>");
  }
  // A kit whose build action has these attributes and children.
  rt::Ref<mining::item::ItemInfo> kit(const std::string& attrs, const std::string& costs = "") {
    // The attributes land inside the opening action tag after a space, so callers pass them
    // without a leading one; the costs become its children. The id is the same on each call, so a
    // later kit redefines the earlier one.
    return item("<item id='kit'><action id='build' structure='bench' " + attrs + ">" + costs + "</action></item>");
  }
  static std::vector<std::string> keys() {
    // The lookup is given just these four keys. A test that expects another warning has to add its
    // key here first.
    return warnedKeys({"no_place", "one_structure", "ingredients", "structure_overlap"});
  }
  // Centres a structure of this width on the middle of the player and rounds halves up, also below
  // zero. With bounds x 3, width 9 and a structure of 32: 3 + 4.5 - 16 = -8.5, and floor(-8.5 +
  // 0.5) gives -8, where std::round would give -9.
  int32_t expectedStart(int32_t width) {
    auto b = player->getBounds();
    return static_cast<int32_t>(std::floor(b->x + b->width / 2.0 - width / 2.0 + 0.5));
  }
};

// Follows the whole path with one cost that is taken and one that must merely be present. Of 5
// planks the prompt takes 4; the square stays because of consume='false'.
TEST_F(ActionBuildingTest, ThePromptTakesTheCostThenTheCursorPlacesABlueprintNextToThePlayer) {
  field(48);
  auto k = kit("", "<item id='plank' count='4'/><item id='square' count='1' consume='false'/>");
  give("kit", 1);
  give("plank", 5);
  give("square", 1);
  EXPECT_FALSE(use(k));  // a kit is never used up
  EXPECT_EQ(held("kit"), 1);
  ASSERT_EQ(prompts().size(), 1u);
  auto prompt = prompts()[0];
  // Compares the text objects themselves, not their characters, so the prompt has to carry the
  // very text that Lang returns for this key.
  EXPECT_EQ(prompt->text.object(), orvex::common::Lang::getText(rt::String("structure"), rt::String("build")).get());
  EXPECT_EQ(prompt->reqs.as<rt::ArrayBase>()->length(), 2);
  EXPECT_TRUE(cursors().empty());  // nothing before the prompt is accepted
  EXPECT_EQ(held("plank"), 5);

  EXPECT_TRUE(prompt->accept());
  EXPECT_EQ(held("plank"), 1);
  EXPECT_EQ(held("square"), 1);  // needed, not taken
  // Tops the planks up from 1 to 5, enough to pay the cost of 4 again. Without this the second
  // accept could fail for want of planks and would not show that the prompt has already been
  // answered.
  give("plank", 4);
  EXPECT_FALSE(prompt->accept());  // answered once: nothing more is taken
  EXPECT_EQ(held("plank"), 5);
  give("plank", -4);
  auto c = cursor();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->sx, expectedStart(32));
  EXPECT_EQ(c->sy, 0);
  // Confirms the placement. The local reference keeps the cursor object alive, so its position can
  // still be compared with the blueprint after it has gone from the list of open cursors.
  c->modal->onEmptySelect();
  ASSERT_EQ(blueprints().size(), 1u);
  EXPECT_EQ(blueprints()[0]->xPos, c->_x);
  EXPECT_EQ(mining::world::BlueprintObject::builds->length(), 1);
  EXPECT_TRUE(cursors().empty());
}

TEST_F(ActionBuildingTest, AlignTileSnapsTheStartToTheGrid) {
  field(40);
  auto k = kit("alignTile='true'");
  // Switches the prompt off, so that using the kit opens the cursor at once and no requirements
  // have to be held.
  mining::Player::BLUEPRINT_PLACE = false;
  use(k);
  auto c = cursor();
  ASSERT_TRUE(c);
  // Rounds the centred start to the nearest multiple of 16, halves up. A start of 40 would give 40
  // / 16 + 0.5 = 3, so 48; a start of -8 would give 0.
  EXPECT_EQ(c->sx, static_cast<int32_t>(std::floor(expectedStart(32) / 16.0 + 0.5)) * 16);
  EXPECT_EQ(c->sx % 16, 0);
}

// One cancelled build. The counts held before serve twice: as the starting stock and as what must
// be held again after the cancel.
struct RefundCase {
  const char* name;
  bool prompt;
  const char* costs;
  int32_t planks, stones;            // held before
  int32_t planksAfter, stonesAfter;  // held while the cursor is open
};

TEST_F(ActionBuildingTest, CancellingTheCursorGivesBackExactlyWhatThePromptTook) {
  // In the second case 2 planks meet a cost of 6, so the 4 missing ones come out of the 5 stones
  // and leave 1. The refund must then be 2 planks and 4 stones; paying back the nominal 6 planks
  // would fail the check.
  const RefundCase cases[] = {
      {"plain cost", true, "<item id='plank' count='3'/>", 5, 0, 2, 0},
      {"the shortfall from the alternate", true, "<item id='plank' count='6' alternate='stone'/>", 2, 5, 0, 1},
      {"consume=false is never taken nor given", true, "<item id='plank' count='3' consume='false'/>", 5, 0, 5, 0},
      {"without the prompt nothing is taken", false, "<item id='plank' count='3'/>", 5, 0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field(48);
    mining::Player::BLUEPRINT_PLACE = c.prompt;
    // The list of prompts is static and lives through all rounds. Emptying it lets each round
    // expect exactly one prompt and find its own at index 0.
    mining::ui::BuildPrompt::opened->resize(0);
    player->inventory->clear();
    give("plank", c.planks);
    give("stone", c.stones);
    use(kit("", c.costs));
    if (c.prompt) {
      ASSERT_EQ(prompts().size(), 1u);
      ASSERT_TRUE(prompts()[0]->accept());
    }
    EXPECT_EQ(heldAll("plank"), c.planksAfter);
    EXPECT_EQ(heldAll("stone"), c.stonesAfter);
    auto cur = cursor();
    ASSERT_TRUE(cur);
    cur->modal->onCancel();
    // Compared with the starting stock and not with the cost. In the case without a prompt this
    // catches a refund of 3 planks that were never taken.
    EXPECT_EQ(heldAll("plank"), c.planks);
    EXPECT_EQ(heldAll("stone"), c.stones);
    EXPECT_TRUE(cursors().empty());
  }
}

// The planks could be paid in full and only the stone is missing. The requirements are checked as
// a whole before anything is taken, so the 4 planks must survive the refusal.
TEST_F(ActionBuildingTest, AMissingCostWarnsAndTakesNothing) {
  field(48);
  auto k = kit("", "<item id='plank' count='4'/><item id='stone' count='1'/>");
  give("plank", 4);
  use(k);
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_FALSE(prompts()[0]->accept());
  EXPECT_EQ(keys(), std::vector<std::string>{"ingredients"});
  EXPECT_EQ(held("plank"), 4);
  EXPECT_TRUE(cursors().empty());
  // Cancelling the build prompt gives nothing: nothing was taken.
  prompts()[0]->cancel();
  EXPECT_EQ(held("plank"), 4);
}

// Calls cancelBuild directly, with no cursor and no earlier payment. The refund is worked out from
// the element and the present BLUEPRINT_PLACE setting, so 2 planks appear although none were
// taken.
TEST_F(ActionBuildingTest, AScriptedCancelRefundsTheRequirementsOnlyWhileThePromptIsInUse) {
  field();
  auto x = view("<action><item id='plank' count='2'/><item id='stone' count='1' consume='false'/></action>");
  auto bench = mining::structure::StructureInfo::getStructure(rt::String("bench"));
  mining::Player::BLUEPRINT_PLACE = false;
  Action::cancelBuild(player, bench, x);
  EXPECT_EQ(heldAll("plank"), 0);
  mining::Player::BLUEPRINT_PLACE = true;
  Action::cancelBuild(player, bench, x);
  EXPECT_EQ(heldAll("plank"), 2);
  EXPECT_EQ(heldAll("stone"), 0);
}

// A main storehouse is refused as soon as any storehouse stands, even one that is not main, while
// unique='true' looks for a standing structure of the same kind. Each kit is first used with
// nothing in its way, so the later refusal can be put down to what was stood in between.
TEST_F(ActionBuildingTest, StorehousesAndUniqueStructuresAreRefused) {
  field();
  structure("<structure id='store' type='storehouse' width='16' height='16'/>");
  structure("<structure id='main_store' type='storehouse' main='true' width='16' height='16'/>");
  auto storeKit = item("<item id='store_kit'><action id='build' structure='main_store'/></item>");
  auto plainStoreKit = item("<item id='plain_store_kit'><action id='build' structure='store'/></item>");
  auto uniqueKit = kit("unique='true'");
  mining::Player::BLUEPRINT_PLACE = false;

  use(storeKit);  // no storehouse yet: the cursor opens
  ASSERT_TRUE(cursor());
  // Closes the cursor before the next use; the checks for an empty list below would otherwise find
  // this one.
  cursor()->modal->onCancel();
  stand(mining::structure::StructureInfo::getStructure(rt::String("store")), 6, 0);
  use(storeKit);
  EXPECT_TRUE(cursors().empty());
  use(plainStoreKit);  // a storehouse that is not the main one is allowed
  ASSERT_TRUE(cursor());
  cursor()->modal->onCancel();

  use(uniqueKit);
  ASSERT_TRUE(cursor());
  cursor()->modal->onCancel();
  stand(mining::structure::StructureInfo::getStructure(rt::String("bench")), 4, 0);
  use(uniqueKit);
  EXPECT_TRUE(cursors().empty());
  // Two refusals, two warnings: the three uses that opened a cursor added none of these keys.
  EXPECT_EQ(keys(), (std::vector<std::string>{"one_structure", "one_structure"}));
}

TEST_F(ActionBuildingTest, BuildingNeedsTheAreaOnScreenAndARegisteredStructure) {
  enter(picture({"    ", "####"}));
  auto k = kit("");
  // A use that opens a prompt answers false as well, so the return value does not tell a refusal
  // from a start. The empty list of prompts does.
  EXPECT_FALSE(use(k));
  EXPECT_TRUE(prompts().empty());
  // From here on the area has a view, which leaves the unregistered structure id as the reason for
  // the next refusal.
  areatest::AreaFixture::giveView(area);
  auto stray = item("<item id='stray'><action id='build' structure='no_such_thing'/></item>");
  EXPECT_FALSE(use(stray));
  EXPECT_TRUE(prompts().empty());
  EXPECT_TRUE(areatest::AreaFixture::logged("No Structure found: no_such_thing"));
}

TEST_F(ActionBuildingTest, TheCursorOffsetCentresTheGraphicsOverTheFootprint) {
  // Definitions without graphics draw the empty tile, one tile wide.
  struct Case {
    const char* attrs;
    double offset;
  } cases[] = {
      {"width='48'", 16},
      {"width='48' centerX='false' offsetX='4'", 4},  // whatever the graphics
      {"width='48' offsetX='2'", 18},
      {"width='24'", 4},
      {"width='16'", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto info = structure(std::string("<structure id='wide' height='16' ") + c.attrs + "/>");
    EXPECT_EQ(Action::getStrucOffX(info), c.offset);
  }
}

TEST_F(ActionBuildingTest, ThePreviewIsTheOwnBlueprintAnimationElseOffForPowerElseIdle) {
  auto anim = [](const char* id) {
    tiles::TileAnimation::setAnimation(rt::String(id), rt::Xml::parseElement(rt::String("<animation count='1'/>")));
  };
  anim("lab.blueprint");
  anim("lab.off");
  anim("lab.idle");
  anim("mill.off");
  anim("mill.idle");
  anim("hut.idle");
  anim("hut.off");
  // The lab has all three animations, so its own blueprint wins. The hut also has an "off"
  // animation but is neither powered nor a powerplant and gets "idle". The mill shows that either
  // of those two marks is enough for "off".
  struct Case {
    const char* def;
    const char* preview;
  } cases[] = {
      {"<structure id='lab' powered='true' width='16' height='16'/>", "lab.blueprint"},
      {"<structure id='mill' powered='true' width='16' height='16'/>", "mill.off"},
      {"<structure id='mill' type='powerplant' width='16' height='16'/>", "mill.off"},
      {"<structure id='hut' width='16' height='16'/>", "hut.idle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.def);
    EXPECT_EQ(Action::getStructAnim(structure(c.def)).std(), c.preview);
  }
}

TEST_F(ActionBuildingTest, AScriptedPlacementEvaluatesItsPositionAndRanges) {
  field(48);
  auto bench = mining::structure::StructureInfo::getStructure(rt::String("bench"));
  // Positions are script expressions: '32 + 8' gives 40. With alignTile 40 becomes 48, as 2.5
  // tiles round up to 3. Without a y the start is -16, and the ranges default to 256 and 144, but
  // a rangeX of 0 is kept. An expression that fails to run counts as 0.
  struct Case {
    const char* element;
    int32_t sx, sy, rangeX, rangeY;
    bool scriptError;
  } cases[] = {
      {"<a x='32 + 8'/>", 40, -16, 256, 144, false},
      {"<a x='40' alignTile='true' y='0' rangeY='16'/>", 48, 0, 256, 16, false},
      {"<a x='40' y='0' rangeX='0'/>", 40, 0, 0, 144, false},
      {"<a x='nope(' y='0'/>", 0, 0, 256, 144, true},
      {"<a x='1 +'/>", 0, -16, 256, 144, true},
  };
  // The log is not emptied between rounds, so an error once seen stays found. The failing cases
  // stand last because a clean case after them could no longer show that it logged nothing.
  bool failed = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    auto cur = rt::as<mining::item::BlueprintPos>(
        Action::placeStructure(player, nullptr, bench, view(c.element), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->sx, c.sx);
    EXPECT_EQ(cur->sy, c.sy);
    EXPECT_EQ(cur->rangeX, c.rangeX);
    EXPECT_EQ(cur->rangeY, c.rangeY);
    failed = failed || c.scriptError;
    EXPECT_EQ(areatest::AreaFixture::loggedPrefix("Script Error: "), failed);
    drop(cur);
  }
}

TEST_F(ActionBuildingTest, AScriptedPlacementOfACropPlantsItsStructure) {
  field(48);
  mining::item::CropInfo::loadCrop(view("<crop id='turnip' width='16' height='16'/>"), false);
  auto crop = mining::item::CropInfo::get(rt::String("turnip"));
  ASSERT_TRUE(crop && crop->structure);
  std::vector<std::string> calls;
  // Reports which structure the callback was handed. Both callbacks write to the local list by
  // reference, so it has to outlive the confirmation below.
  auto placed = rt::nativeFunction([&](rt::Args a) {
    auto s = rt::arg(a, 0).as<mining::structure::Structure>();
    calls.push_back(s ? "placed " + s->infoId().std() : std::string("placed nothing"));
    return rt::Dynamic();
  });
  auto finished = rt::nativeFunction([&](rt::Args) {
    calls.push_back("finished");
    return rt::Dynamic();
  });
  auto cur = rt::as<mining::item::BlueprintPos>(Action::placeStructure(
      player, crop, crop->structure, view("<a x='0' y='0' onGrass='false'/>"), nullptr, placed, nullptr, finished));
  ASSERT_TRUE(cur);
  cur->modal->onEmptySelect();
  // Confirming calls the placed callback before the finished one, each exactly once.
  EXPECT_EQ(calls, (std::vector<std::string>{"placed turnip", "finished"}));
  EXPECT_TRUE(area->getStructureById(rt::String("turnip")));
}

TEST_F(ActionBuildingTest, TheCoreDataBuildsAWorkbenchAndTakesItDownAgain) {
  auto loaders = rt::make<rt::DynStringMap>();
  // Fills the map of loaders that the core files are then read with, so it has to run before the
  // first of them is loaded.
  mining::Main::addActionEntries(loaders);
  for (const char* f : {"items.xml", "action_items.xml", "building.xml"}) minetest::loadCoreDefs(loaders, f);
  field(48);
  give("workbench_kit", 1);
  give("pry_bar", 1);
  give("plank", 4);
  give("iron_square", 1);
  // Each item's first action is its own.
  auto first = [&](const char* id) { return known(id)->getAction(); };
  EXPECT_EQ(first("workbench_kit")->id.std(), "build");
  EXPECT_EQ(first("workshop_kit")->id.std(), "upgrade");
  EXPECT_EQ(first("pry_bar")->id.std(), "dismantle");
  EXPECT_EQ(first("seed_pouch")->id.std(), "plant");
  auto useFirst = [&](const char* id) {
    return first(id)->use(player, known(id), 0, rt::String(), rt::Dynamic(), rt::Dynamic());
  };

  EXPECT_FALSE(useFirst("workbench_kit"));
  ASSERT_EQ(prompts().size(), 1u);
  ASSERT_TRUE(prompts()[0]->accept());
  EXPECT_EQ(heldAll("plank"), 0);
  EXPECT_EQ(heldAll("iron_square"), 1);
  ASSERT_TRUE(cursor());
  EXPECT_EQ(cursor()->sx % 16, 0);  // alignTile
  cursor()->modal->onCancel();
  EXPECT_EQ(heldAll("plank"), 4);

  auto bench = stand(mining::structure::StructureInfo::getStructure(rt::String("workbench")), 3, 0);
  EXPECT_FALSE(useFirst("pry_bar"));
  ASSERT_EQ(dismantlePrompts().size(), 1u);
  auto prompt = dismantlePrompts()[0];
  ASSERT_TRUE(prompt->confirmText);  // the workbench asks first
  // Because of the confirm text, accepting here merely raises a question. The workbench comes down
  // when that question is accepted in turn.
  prompt->accept();
  ASSERT_TRUE(prompt->question);
  prompt->question->accept();
  EXPECT_FALSE(bench->getArea());
  EXPECT_EQ(heldAll("plank"), 7);  // 4 back, then 3 of the 4: floor(4 x 0.7 + 0.5)
  EXPECT_EQ(heldAll("iron_square"), 1);
  // Still the one kit from the start: neither the build nor the cancel used it up, and the
  // dismantling gives back materials, not a second kit.
  EXPECT_EQ(heldAll("workbench_kit"), 1);
}

}  // namespace
