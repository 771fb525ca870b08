// Recipe rows: which kind of row each entry gets and how high it is (the
// renderer's height always matches the row), the ingredient line, counts
// coloured by what the player holds and the dimmed look, the fuel and
// "none" rows, clicks behind the "available" script, hovers, and rows that
// outlive their handler.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "mining/item/Recipe.hpp"
#include "mining/ui/RecipeButton.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/RecipeRendererFuelButton.hpp"
#include "mining/ui/RecipeRendererNullRecipe.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace {

using mining::item::Recipe;
using mining::ui::RecipeButton;
using mining::ui::RecipeRenderer;
namespace rows = mining::ui::_RecipeRenderer;

class RecipeRendererTest : public recipe_rows::RecipeRowsFixture {
 protected:
  // A null pointer becomes the null string, which stands for the default label. Each call makes a
  // new renderer on the same handler, so one test can compare several settings.
  rt::Ref<RecipeRenderer> renderer(const char* fuelName = nullptr, const char* none = nullptr) {
    return rt::make<RecipeRenderer>(handler, inv(), fuelName ? rt::String(fuelName) : rt::String(),
                                    none ? rt::String(none) : rt::String());
  }
  // Expected labels are read from the loaded language table, so the tests do not depend on its
  // wording.
  static std::string lang(const char* section, const char* id) {
    return orvex::common::Lang::getText(section, id)->get().toString().std();
  }
};

TEST_F(RecipeRendererTest, RowKindAndHeightAgreeForEveryEntry) {
  const double lh = RecipeRenderer::lineHeight();
  ASSERT_GT(lh, 0);
  auto repairLike = rt::make<Recipe>(rt::String("spent"));  // creates nothing, fuel -1, with a cost
  repairLike->fuel = -1;
  repairLike->requires_->push(mining::npc::Requirement::createItem(ore, 2));
  struct Case {
    const char* what;
    rt::Dynamic entry;
    const char* kind;
    int lines;
  };
  // Fuel below 1 does not make a fuel row: the entry with fuel -1 and a cost is still a recipe
  // row. Listed requirements add the second line, while the free recipe and the repair stay at
  // one. Null and an object that is no recipe share the none row.
  const Case cases[] = {
      {"null", rt::Dynamic(), "null", 1},
      {"not a recipe", rt::Dynamic(ore), "null", 1},
      {"fuel", rt::Dynamic(Recipe::createFuel(coal, 25)), "fuel", 1},
      {"no requirements", rt::Dynamic(recipe("<recipe id='free' creates='gem'/>")), "recipe", 1},
      {"with requirements", rt::Dynamic(recipe("<recipe id='cut' creates='gem'><item id='ore' count='3'/></recipe>")),
       "recipe", 2},
      {"creates nothing, fuel below 1", rt::Dynamic(repairLike), "recipe", 2},
      {"repair", rt::Dynamic(Recipe::createRepair(gem, 3, rt::String(), false)), "recipe", 1},
  };
  auto r = renderer();
  EXPECT_EQ(r->getWidth(), 124);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto row = rt::as<rows::ListButton>(r->create(c.entry, 0, 10));
    ASSERT_TRUE(row);
    const std::string kind = rt::as<rows::FuelButton>(row) ? "fuel" : rt::as<rows::NullRecipe>(row) ? "null" : "recipe";
    EXPECT_EQ(kind, c.kind);
    // A row with an ingredient line is a tile (the recipe's icon) and a
    // line high.
    const double h = c.lines == 2 ? RecipeRenderer::ingredientTop() + lh : lh;
    // getHeight works from the entry alone, without the row. If it differed from the row that is
    // made, rows placed by it would overlap or leave gaps.
    EXPECT_EQ(r->getHeight(c.entry), h);
    EXPECT_EQ(row->getPos()->height, h);
    EXPECT_EQ(row->getPos()->width, 124);
    EXPECT_EQ(row->get_y(), 10);
  }
}

TEST_F(RecipeRendererTest, IngredientLineLaysOutIconsAndNeededCounts) {
  auto cut = recipe(
      "<recipe id='cut' creates='gem' count='4'><item id='ore' count='1'/><item id='coal' count='3'/>"
      "<item id='gem' count='0'/></recipe>");
  auto row = rt::as<RecipeButton>(renderer()->create(rt::Dynamic(cut), 0, 0));
  ASSERT_TRUE(row);
  ASSERT_EQ(row->reqs->length(), 3);
  ASSERT_TRUE(row->reqs->get(0));
  ASSERT_TRUE(row->reqs->get(1));
  // The list keeps one slot per requirement, so its index matches the recipe's. The gem has count
  // 0 and thus a null slot: its icon is drawn, but no number.
  EXPECT_FALSE(row->reqs->get(2));
  const double lh = RecipeRenderer::lineHeight();
  const int32_t size = tiles::Tile::SIZE;
  // With 16-pixel tiles the numbers start at 6 + 16 = 22 and 6 + 16 + 7 + 16 = 45, each right
  // behind its icon's slot.
  EXPECT_EQ(row->reqs->get(0)->get_x(), 6 + size);
  EXPECT_EQ(row->reqs->get(1)->get_x(), 6 + size + 7 + size);
  // The ingredient line stands under the recipe's icon.
  const double top = RecipeRenderer::ingredientTop();
  EXPECT_EQ(top, std::max(lh, static_cast<double>(size)));
  EXPECT_EQ(row->reqs->get(0)->get_y(), top);
  EXPECT_EQ(row->reqs->get(0)->text->get().toString().std(), "1");
  EXPECT_EQ(row->reqs->get(1)->text->get().toString().std(), "3");
  EXPECT_EQ(row->reqs->get(1)->placer->width, 8);
  EXPECT_EQ(row->reqs->get(1)->placer->alignment, 1);
  // The slots of the icons begin 23 and 29 pixels apart (x 6, 29, 58); each
  // icon is drawn at half size in the middle of its tile-wide slot and of
  // the line, so it stays within the row.
  std::vector<double> iconXs;
  for (int32_t i = 0; i < row->text->get_numChildren(); ++i) {
    auto c = row->text->getChildAt(i);
    // Icons are told from the first line's parts by their position and from the counts by their
    // type. An 8-pixel icon centred in a 16-pixel slot has 4 pixels on each side, so size / 4 is
    // taken off to get back to the slot's edge.
    if (c->get_y() >= top && !rt::as<orvexfl::TextSprite>(c)) {
      iconXs.push_back(c->get_x() - size / 4);
      EXPECT_EQ(c->get_scaleX(), RecipeRenderer::INGREDIENT_ICON_SCALE);
      EXPECT_LE(c->get_y() + size * c->get_scaleY(), RecipeRenderer::twoLineHeight());
    }
  }
  EXPECT_EQ(iconXs, (std::vector<double>{6.0, 6.0 + size + 7, 6.0 + size + 7 + size + 13}));
  // The number made, right-aligned on the first line.
  EXPECT_EQ(row->getCount().std(), "x4");
  auto one = rt::as<RecipeButton>(renderer()->create(rt::Dynamic(recipe("<recipe id='one' creates='gem'/>")), 0, 0));
  // A recipe that makes one has a null count, so no "x1" is shown.
  EXPECT_TRUE(one->getCount().isNull());
}

TEST_F(RecipeRendererTest, TwoLineRowsHoldTheirCountsWithinTheirHeight) {
  auto cut = recipe("<recipe id='cut' creates='gem' count='2'><item id='ore' count='1'/><item id='coal' count='3'/></recipe>");
  auto r = renderer();
  auto row = rt::as<RecipeButton>(r->create(rt::Dynamic(cut), 0, 0));
  ASSERT_TRUE(row);
  const double height = r->getHeight(rt::Dynamic(cut));
  EXPECT_EQ(height, RecipeRenderer::twoLineHeight());
  // Counting the texts guards the loop: if it found no text sprites, its checks would be skipped
  // and the test would still pass. The count is a lower bound, since the row may hold other texts.
  int32_t counts = 0;
  for (int32_t i = 0; i < row->text->get_numChildren(); ++i)
    if (auto t = rt::as<orvexfl::TextSprite>(row->text->getChildAt(i))) {
      ++counts;
      t->draw();
      EXPECT_GE(t->get_y(), 0);
      EXPECT_LE(t->get_y() + t->get_height(), height + 0.5) << t->text->get().toString().std();
      EXPECT_LE(t->get_x() + t->get_width(), r->getWidth() + 0.5) << t->text->get().toString().std();
    }
  EXPECT_GE(counts, 3);  // "x2" and the two needed counts
}

TEST_F(RecipeRendererTest, CountsTurnRedWhileShortAndTheRowDims) {
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore' count='3'/><item id='coal' count='1'/></recipe>");
  // Two ore of the three needed turn that count red, one coal of one does not; a single short
  // ingredient is enough to dim the row.
  player->inventory->addItems(ore, 2, 0, rt::String());
  player->inventory->addItems(coal, 1, 0, rt::String());
  auto r = renderer();
  auto row = rt::as<RecipeButton>(r->create(rt::Dynamic(cut), 0, 0));
  EXPECT_EQ(red(row->reqs->get(0)), 1.0);
  EXPECT_EQ(red(row->reqs->get(1)), 0.0);
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_EQ(row->get_alpha(), 1.0);  // only the content dims

  player->inventory->addItems(ore, 1, 0, rt::String());
  // The third ore has arrived. update is given a null entry, so the row must work from the recipe
  // it already holds.
  r->update(row, rt::Dynamic());
  EXPECT_EQ(red(row->reqs->get(0)), 0.0);
  EXPECT_EQ(row->reqs->get(0)->colorTint().gm, 0.0);
  EXPECT_EQ(row->text->get_alpha(), 1.0);

  // Red marks what is short, while dimming means the row cannot be used: when the handler refuses,
  // a row with enough of everything dims without a red count.
  handler->enable = false;  // the owner's say dims it too
  r->update(row, rt::Dynamic());
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_EQ(red(row->reqs->get(0)), 0.0);

  // A requirement without a shown count never dims the row.
  handler->enable = true;
  // No gem is held here, yet a count of 0 asks for nothing, so the missing item does not matter.
  auto free = rt::as<RecipeButton>(
      r->create(rt::Dynamic(recipe("<recipe id='look' creates='gem'><item id='gem' count='0'/></recipe>")), 0, 0));
  EXPECT_EQ(free->text->get_alpha(), 1.0);
}

TEST_F(RecipeRendererTest, FuelAndNoneRowsShowTheirLabels) {
  auto burn = Recipe::createFuel(coal, 25);
  EXPECT_EQ(burn->id.std(), "fuel_coal");
  // The fuel name is joined to "add_" to form the key in the common section, here add_coal_power;
  // without a name the key is add_fuel.
  auto fuel = rt::as<rows::FuelButton>(renderer("coal_power")->create(rt::Dynamic(burn), 0, 0));
  ASSERT_TRUE(fuel);
  EXPECT_EQ(fuel->getName().as<orvex::common::mutables::Mutable>()->get().toString().std(),
            lang("common", "add_coal_power"));
  EXPECT_EQ(fuel->getCount().std(), "25");
  EXPECT_TRUE(fuel->createIcon().as<platform::display::DisplayObject>());
  // The ingredient's icon stays within the one-line row (half size).
  {
    auto slot = fuel->createIcon().as<platform::display::DisplayObjectContainer>();
    ASSERT_TRUE(slot && slot->get_numChildren() == 1);
    auto icon = slot->getChildAt(0);
    EXPECT_EQ(icon->get_scaleY(), RecipeRenderer::INGREDIENT_ICON_SCALE);
    EXPECT_GE(icon->get_y(), 0);
    EXPECT_LE(icon->get_y() + tiles::Tile::SIZE * icon->get_scaleY(), RecipeRenderer::lineHeight());
  }
  EXPECT_EQ(fuel->text->get_alpha(), 0.5);  // no coal held: the handler is not even asked
  EXPECT_TRUE(handler->calls.empty());
  player->inventory->addItems(coal, 1, 0, rt::String());
  // updateEnabled works the state out again: one coal is enough, and the handler allows it.
  fuel->updateEnabled();
  EXPECT_EQ(fuel->text->get_alpha(), 1.0);
  auto unnamed = rt::as<rows::FuelButton>(renderer()->create(rt::Dynamic(burn), 0, 0));
  EXPECT_EQ(unnamed->getName().as<orvex::common::mutables::Mutable>()->get().toString().std(),
            lang("common", "add_fuel"));

  struct Case {
    const char* none;
    std::string shown;
  };
  // Null gives the common "none" text, a name with a dot is looked up as section and id, and text
  // behind two angle brackets is shown as it stands, without the brackets.
  const Case cases[] = {
      {nullptr, lang("common", "none")},
      {"common.remove", lang("common", "remove")},
      {">>Nothing at all", "Nothing at all"},
  };
  for (const Case& c : cases) {
    auto row = rt::as<rows::NullRecipe>(renderer(nullptr, c.none)->create(rt::Dynamic(), 0, 0));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isCentered());
    EXPECT_EQ(texts(row->text), std::vector<std::string>{c.shown});
  }
  handler->enable = false;
  // The none row has no requirements that could be short, so the handler's refusal dims it.
  EXPECT_EQ(rt::as<rows::NullRecipe>(renderer()->create(rt::Dynamic(), 0, 0))->text->get_alpha(), 0.5);
}

TEST_F(RecipeRendererTest, ClicksPassTheAvailableScriptAndHoversReportTheRecipe) {
  struct Case {
    const char* available;
    bool selects;
    bool traces;
  };
  // The script must give true itself to let the click through: the number 1 is refused. A script
  // that does not parse refuses as well, and is traced.
  const Case cases[] = {
      {nullptr, true, false}, {"true", true, false},  {"false", false, false},
      {"1", false, false},    {"", false, false},     {"nosuch.call(", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available ? c.available : "(none)");
    model_test::traces().clear();
    handler->calls.clear();
    std::string xml = "<recipe id='cut' creates='gem'";
    if (c.available) xml += std::string(" available='") + c.available + "'";
    xml += "><item id='ore' count='9'/></recipe>";
    auto row = rt::as<RecipeButton>(renderer()->create(rt::Dynamic(recipe(xml)), 0, 0));
    EXPECT_EQ(row->text->get_alpha(), 0.5);  // dimmed rows still report clicks
    // onClick returns true even when the script refuses, so its result does not tell whether the
    // recipe was selected. The nine ore are not held, which leaves the row dimmed in each case.
    EXPECT_TRUE(row->onClick());
    EXPECT_EQ(handler->calls, c.selects ? std::vector<std::string>{"select cut"} : std::vector<std::string>{});
    EXPECT_EQ(traced("Script Error: "), c.traces);
  }
  handler->calls.clear();
  auto row = renderer()->create(rt::Dynamic(recipe("<recipe id='gemcut' creates='gem'/>")), 0, 0);
  auto b = rt::as<rows::ListButton>(row);
  b->onHover(true);
  EXPECT_TRUE(b->hover->get_visible());
  // Leaving the row reports nothing, so gemcut has one hover in the list below. A click on the
  // none row reports a hover with null before the select, unlike the recipe clicks above, which
  // report the select alone.
  b->onHover(false);
  rt::as<rows::ListButton>(renderer()->create(rt::Dynamic(), 0, 0))->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover gemcut", "hover null", "select null"}));
}

TEST_F(RecipeRendererTest, RowsHoldTheirHandlerWeakly) {
  auto r = renderer();
  auto row = rt::as<RecipeButton>(r->create(rt::Dynamic(recipe("<recipe id='gemcut' creates='gem'/>")), 0, 0));
  rt::WeakRef<recipe_rows::Recorder> was(handler);
  handler = nullptr;
  // The test's reference was the last strong one: if the row or the renderer also owned the
  // handler, it would still be alive here.
  EXPECT_TRUE(was.expired());
  EXPECT_TRUE(row->onClick());
  row->onHover(true);
  r->update(row, rt::Dynamic());
  // The recipe needs nothing, so the dimming comes from the missing handler alone.
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_FALSE(r->get_handler());
}

}  // namespace
