// Planting with an item: the seed is spent when the planting starts, the
// cost prompt takes the planting cost, and whatever way the planting ends
// early gives back exactly what it took (the prompt's cancel only the seed).
// Also the crop and object targets and what a confirmed planting makes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/item/CropInfo.hpp"
#include "mining/item/support/BuildingFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "tiles/EmptyTile.hpp"

namespace {

using mining::item::Action;
using placementtest::BuildingFixture;

// An object definition whose icon is the empty tile and whose objects are
// plain world objects of it.
class Sprout : public mining::world::Object {
 public:
  // A type of its own lets the object test pick out what was planted with a dynamic_cast, whatever
  // else is in the area.
  Sprout(const rt::Ref<mining::world::ObjectInfo>& info, int32_t x, int32_t y) : Object(info, x, y) {}
  int32_t getLayer() override { return 2; }
};
class SproutInfo : public mining::world::ObjectInfo {
 public:
  explicit SproutInfo(rt::Ref<orvexfl::IXml> x) : ObjectInfo(x) {}
  // The coordinates arrive as dynamic values and are turned into integers here. The new object
  // keeps this definition as its info.
  rt::Ref<mining::world::Object> create(rt::Dynamic x, rt::Dynamic y) override {
    return rt::make<Sprout>(rt::Ref<mining::world::ObjectInfo>(this), x.toInt(), y.toInt());
  }
  // The planting cursor takes its preview from this icon, which is where the width of 16 checked
  // in the object test comes from.
  rt::Dynamic createIcon() override { return rt::Dynamic(tiles::EmptyTile::get()); }
};

class ActionPlantingTest : public BuildingFixture {
 protected:
  void SetUp() override {
    BuildingFixture::SetUp();
    item("<item id='dirt'/>");
    item("<item id='peat'/>");
    structure("<structure id='bed' width='16' height='16'/>");
  }
  // A pouch planting the bed, with this cost (none when empty).
  rt::Ref<mining::item::ItemInfo> pouch(const std::string& cost = "", const std::string& attrs = "") {
    // An empty cost leaves the plantCost element out altogether instead of writing an empty one,
    // so the path without a prompt is taken. Each call defines "pouch" again, replacing the former
    // definition, and attrs goes unescaped into the action's tag.
    return item("<item id='pouch'><action id='plant' structure='bed' onGrass='false' " + attrs + ">" +
                (cost.empty() ? std::string() : "<plantCost>" + cost + "</plantCost>") + "</action></item>");
  }
  void stock() {
    // The pouches carry a value and an extra text on purpose: a seed given back without them would
    // land in a different stack, and pouches() would not count it.
    give("pouch", 3, 7, "&lucky");
    give("dirt", 5);
  }
  int32_t pouches() { return held("pouch", 7, "&lucky"); }
};

TEST_F(ActionPlantingTest, TheSeedIsSpentAtOnceAndTheCostWhenThePromptIsAccepted) {
  field(48);
  auto p = pouch("<item id='dirt' count='2'/>");
  stock();
  // Uses the last action, the one that pouch() wrote into the definition. The value and extra text
  // must match the stock, as they name the stack the seed is taken from.
  EXPECT_TRUE(p->actionAt(p->actions->size() - 1)->use(player, p, 7, rt::String("&lucky"), rt::Dynamic(), rt::Dynamic()));
  EXPECT_EQ(pouches(), 2);
  ASSERT_EQ(prompts().size(), 1u);
  auto prompt = prompts()[0];
  // Compares object identity, not wording: the prompt has to show the very text object the
  // language table returns, so a copy with equal words would fail.
  EXPECT_EQ(prompt->text.object(),
            orvex::common::Lang::getText(rt::String("structure"), rt::String("plant_cost")).get());
  EXPECT_EQ(prompt->label.object(), orvex::common::Lang::getText(rt::String("common"), rt::String("yes")).get());
  EXPECT_EQ(prompt->name.toString().std(), Action::itemLabel(p, 7, rt::String("&lucky")).std());
  // Until the prompt is answered there is no cursor and the cost is untouched; only the seed has
  // gone, 3 to 2.
  EXPECT_TRUE(cursors().empty());
  EXPECT_EQ(heldAll("dirt"), 5);
  // Accepting does two things: it takes the 2 dirt, leaving 3 of 5, and it opens the cursor for
  // choosing the place.
  ASSERT_TRUE(prompt->accept());
  EXPECT_EQ(heldAll("dirt"), 3);
  auto c = cursor();
  ASSERT_TRUE(c);
  // Stands for choosing a free spot with the cursor, which confirms the planting.
  c->modal->onEmptySelect();
  // A structure is planted as its blueprint, which the player starts building.
  ASSERT_EQ(blueprints().size(), 1u);
  EXPECT_EQ(blueprints()[0]->structure->id.std(), "bed");
  EXPECT_EQ(mining::world::BlueprintObject::builds->length(), 1);
  // Confirming takes nothing further: seed and cost were both paid before the cursor opened.
  EXPECT_EQ(pouches(), 2);
  EXPECT_EQ(heldAll("dirt"), 3);
}

// One way for a planting to end early. acceptFirst matters only when prompt is true, and a case
// with onScreen false expects neither prompt nor cursor.
struct EndCase {
  const char* name;
  const char* cost;
  bool prompt;       // a cost prompt opens
  bool acceptFirst;  // it is accepted before the end
  bool onScreen;     // the area has a renderer
};

TEST_F(ActionPlantingTest, EveryEarlyEndGivesBackExactlyWhatWasTaken) {
  // Each case starts with 3 pouches, 5 dirt and 1 peat and must end with the same. In the
  // alternate case 2 dirt stand in for the peat, so handing back the listed item instead would end
  // with 3 dirt and 3 peat. With consume='false', a give-back of something not taken would end
  // with 7 dirt.
  const EndCase cases[] = {
      {"the prompt is cancelled: only the seed comes back", "<item id='dirt' count='2'/>", true, false, true},
      {"the cursor is cancelled after paying", "<item id='dirt' count='2'/>", true, true, true},
      {"the cost's alternate comes back as taken", "<item id='peat' count='2' alternate='dirt'/>", true, true, true},
      {"consume=false is neither taken nor given", "<item id='dirt' count='2' consume='false'/>", true, true, true},
      {"no cost: the cursor is cancelled", "", false, false, true},
      {"no area on screen: the planting ends at once", "", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field(48);
    // Has to follow field(), which prepares the area. With no renderer no cursor can be shown, so
    // the seed must already be back when use() returns.
    if (!c.onScreen) area->renderer = nullptr;
    // Emptied for each case, so that prompts()[0] is the prompt of this case and not of an earlier
    // one.
    mining::ui::BuildPrompt::opened->resize(0);
    player->inventory->clear();
    auto p = pouch(c.cost);
    stock();
    // One peat is less than the 2 asked for, which forces the alternate to be used.
    give("peat", 1);
    p->actionAt(p->actions->size() - 1)->use(player, p, 7, rt::String("&lucky"), rt::Dynamic(), rt::Dynamic());
    if (c.prompt) {
      ASSERT_EQ(prompts().size(), 1u);
      if (c.acceptFirst) {
        ASSERT_TRUE(prompts()[0]->accept());
        ASSERT_TRUE(cursor());
        // At this point both seed and cost are paid, so the cancel has to return the two together.
        cursor()->modal->onCancel();
      } else {
        prompts()[0]->cancel();
      }
    } else if (c.onScreen) {
      ASSERT_TRUE(cursor());
      cursor()->modal->onCancel();
    }
    EXPECT_TRUE(cursors().empty());
    EXPECT_EQ(pouches(), 3);
    EXPECT_EQ(heldAll("dirt"), 5);
    EXPECT_EQ(heldAll("peat"), 1);
    EXPECT_TRUE(blueprints().empty());
  }
}

TEST_F(ActionPlantingTest, RefusalsAndMissingTargetsKeepTheSeed) {
  field(48);
  structure("<structure id='only' width='16' height='16'/>");
  auto unique = item("<item id='pouch'><action id='plant' structure='only' unique='true' onGrass='false'/></item>");
  give("pouch", 1);
  // One "only" already stands in the area, which is what makes the unique planting refuse.
  stand(mining::structure::StructureInfo::getStructure(rt::String("only")), 6, 0);
  EXPECT_FALSE(use(unique));
  EXPECT_EQ(warnedKeys({"one_structure"}), std::vector<std::string>{"one_structure"});
  // Defined under the same id, so the single pouch given above serves as the seed for all three
  // refusals, and one count at the end covers them.
  auto lost = item("<item id='pouch'><action id='plant' object='no_such_object'/></item>");
  EXPECT_FALSE(use(lost));
  auto bare = item("<item id='pouch'><action id='plant'/></item>");
  EXPECT_FALSE(use(bare));
  EXPECT_EQ(heldAll("pouch"), 1);
  EXPECT_TRUE(cursors().empty());
}

TEST_F(ActionPlantingTest, ACropIsPlantedAsItsStructureAtTheConfirmedCell) {
  field(48);
  // The crop is registered before the seed is used, because the action finds it by id. The planted
  // structure is later looked up under that same id.
  mining::item::CropInfo::loadCrop(view("<crop id='turnip' width='16' height='16'/>"), false);
  auto seed = item("<item id='seed'><action id='plant' crop='turnip' onGrass='false' alignTile='true'/></item>");
  give("seed", 2);
  EXPECT_TRUE(use(seed));
  EXPECT_EQ(heldAll("seed"), 1);
  auto c = cursor();
  ASSERT_TRUE(c);
  // alignTile snaps the cursor to whole cells, so its x is a multiple of 16.
  EXPECT_EQ(c->_x % 16, 0);
  c->modal->onEmptySelect();
  auto crop = area->getStructureById(rt::String("turnip"));
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->xPos, c->_x);
  EXPECT_TRUE(blueprints().empty());  // a crop grows by itself
}

TEST_F(ActionPlantingTest, AnObjectIsPlantedWithItsIconAsThePreview) {
  field(48);
  mining::world::ObjectInfo::loadInfo(rt::make<SproutInfo>(view("<object id='sprout'/>")));
  auto seed = item("<item id='seed'><action id='plant' object='sprout' onGrass='false' offsetX='abc'/></item>");
  give("seed", 1);
  EXPECT_TRUE(use(seed));
  auto c = cursor();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->_width, 16);
  EXPECT_EQ(c->offsetX, 0);  // "abc" is no number
  c->modal->onEmptySelect();
  // Counts instead of stopping at the first match, so a planting that made two objects would fail.
  int32_t sprouts = 0;
  auto list = area->objects->objectList;
  for (int32_t i = 0; i < list->length(); ++i)
    if (auto* o = dynamic_cast<Sprout*>(list->get(i).get())) {
      ++sprouts;
      EXPECT_EQ(o->xPos, c->_x);
    }
  EXPECT_EQ(sprouts, 1);
  EXPECT_EQ(heldAll("seed"), 0);
}

TEST_F(ActionPlantingTest, ThePlantingCostIsTheFirstCostElementsList) {
  // The first plantCost has two children and both count, the flag as well as the item. The empty
  // second one is there to show it is ignored: using it would give a length of 0.
  auto x = view("<a><plantCost><item id='dirt' count='2'/><flag id='x'/></plantCost><plantCost/></a>");
  auto reqs = Action::getPlantCost(x);
  ASSERT_TRUE(reqs);
  EXPECT_EQ(reqs->length(), 2);
  // No cost element gives null, not an empty list, so callers can tell the two apart.
  EXPECT_FALSE(Action::getPlantCost(view("<a/>")));
  // The second argument names the element to read; left out, it is "plantCost".
  auto other = Action::getPlantCost(view("<a><seedCost><item id='peat'/></seedCost></a>"), rt::String("seedCost"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->length(), 1);
}

}  // namespace
