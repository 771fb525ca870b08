// The recipe details pane: the cost lines (header, one line per
// requirement, held/needed counts red while short, counts without an
// inventory, no count for 0, hidden requirements until held or seen), the
// sell price only when asked and only for a created item, a redraw on every
// show, the fuel name restored on every way out, and the smelting pane's
// fuel line.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "mining/item/Recipe.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::Recipe;
using mining::ui::details::RecipeDetails;
using mining::ui::details::SmeltRecipeDetails;

class RecipeDetailsTest : public recipe_rows::RecipeRowsFixture {
 protected:
  static std::string lang(const char* section, const char* id) {
    return orvex::common::Lang::getText(section, id)->get().toString().std();
  }
  // The pane's right-aligned count texts with their colour (r for red, k for black).
  static std::vector<std::string> counts(const rt::Ref<RecipeDetails>& pane) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < pane->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i)); t && t->placer && t->placer->alignment == 2)
        out.push_back(t->text->get().toString().std() + (t->colorTint().rm > 0.5 ? " r" : " k"));
    return out;
  }
  static bool shows(const rt::Ref<RecipeDetails>& pane, const std::string& text) {
    for (const std::string& t : texts(pane))
      if (t == text) return true;
    return false;
  }
  // The lines ItemInfo.addCost draws for a definition.
  static std::vector<std::string> priceLines(const rt::Ref<mining::item::ItemInfo>& def) {
    auto scratch = rt::make<platform::display::Sprite>();
    def->addCost(scratch, 96, 4, 0);
    return texts(scratch);
  }
};

TEST_F(RecipeDetailsTest, CostLinesShowHeldAgainstNeeded) {
  auto cut = recipe(
      "<recipe id='cut' creates='gem'><item id='ore' count='5'/><item id='coal' count='2'/>"
      "<item id='gem' count='0'/></recipe>");
  player->inventory->addItems(ore, 3, 0, rt::String());
  player->inventory->addItems(coal, 12345, 0, rt::String());
  auto pane = rt::make<RecipeDetails>(false);
  EXPECT_EQ(pane->_width, 104);
  pane->setRecipe(cut, inv());
  EXPECT_TRUE(pane->get_visible());
  const std::string big = orvex::common::Utils::largeNumberFormat(12345).std();
  EXPECT_EQ(counts(pane), (std::vector<std::string>{"3/5 r", big + "/2 k"}));
  EXPECT_TRUE(shows(pane, lang("common", "requires")));

  // The same recipe again redraws with the new counts.
  player->inventory->addItems(ore, 2, 0, rt::String());
  pane->setRecipe(cut, inv());
  EXPECT_EQ(counts(pane), (std::vector<std::string>{"5/5 k", big + "/2 k"}));

  // Without an inventory only the needed counts, in black.
  pane->setRecipe(cut, nullptr);
  EXPECT_EQ(counts(pane), (std::vector<std::string>{"5 k", "2 k"}));
  // Redrawing leaves nothing of the old lines alive.
  testsupport::expectNoLiveGrowth([&] {
    pane->setRecipe(cut, inv());
    pane->setRecipe(cut, nullptr);
  });

  // One line each: header, three requirements, below the title and text.
  const double lh = mining::ui::RecipeRenderer::lineHeight();
  auto header = rt::make<RecipeDetails>(false, rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Cost"))));
  header->setRecipe(cut, inv());
  EXPECT_TRUE(shows(header, "Cost"));
  auto bare = rt::make<RecipeDetails>(false);
  bare->setRecipe(recipe("<recipe id='free' creates='gem'/>"), inv());
  EXPECT_EQ(header->_height - bare->_height, 4 * lh);
  EXPECT_FALSE(shows(bare, lang("common", "requires")));
}

TEST_F(RecipeDetailsTest, HeldCountsEndInsideThePane) {
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore' count='1'/></recipe>");
  player->inventory->addItems(ore, 5, 0, rt::String());
  auto pane = rt::make<RecipeDetails>(false);
  pane->setRecipe(cut, inv());
  int32_t found = 0;
  for (int32_t i = 0; i < pane->get_numChildren(); ++i)
    if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i)); t && t->placer && t->placer->alignment == 2) {
      ++found;
      t->draw();
      EXPECT_GT(t->get_width(), 0);
      // The line is 4 pixels in from either side of the 104-pixel pane.
      EXPECT_LE(t->get_x() + t->get_width(), RecipeDetails::WIDTH - 4 + 0.5);
      EXPECT_GE(t->get_x(), 4);
    }
  EXPECT_EQ(found, 1);
}

TEST_F(RecipeDetailsTest, HiddenRequirementsStayUnknownUntilHeldOrSeen) {
  auto secret = recipe("<recipe id='secret' creates='gem'><item id='coal' count='4' hidden='true'/></recipe>");
  const std::string unknown = lang("quests", "unknown_reqs");
  auto pane = rt::make<RecipeDetails>(false);
  pane->setRecipe(secret, inv());
  EXPECT_TRUE(shows(pane, unknown));
  EXPECT_EQ(counts(pane), std::vector<std::string>{"0/4 r"});

  player->setSeenItem(rt::String("coal"));
  pane->setRecipe(secret, inv());
  EXPECT_FALSE(shows(pane, unknown));

  auto other = recipe("<recipe id='other' creates='gem'><item id='ore' count='4' hidden='true'/></recipe>");
  player->inventory->addItems(ore, 1, 0, rt::String());
  pane->setRecipe(other, inv());
  EXPECT_FALSE(shows(pane, unknown));
  EXPECT_EQ(counts(pane), std::vector<std::string>{"1/4 r"});
}

TEST_F(RecipeDetailsTest, SellPriceOnlyWhenAskedAndForACreatedItem) {
  auto cut = recipe("<recipe id='cut' creates='gem'><item id='ore'/></recipe>");
  const std::vector<std::string> price = priceLines(gem);
  ASSERT_FALSE(price.empty());
  auto contains = [](const std::vector<std::string>& all, const std::vector<std::string>& part) {
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
  };
  auto priced = rt::make<RecipeDetails>(true), plain = rt::make<RecipeDetails>(false);
  priced->setRecipe(cut, inv());
  plain->setRecipe(cut, inv());
  EXPECT_TRUE(contains(texts(priced), price));
  EXPECT_FALSE(contains(texts(plain), price));
  // A fuel recipe creates nothing: no price line, and its name comes from the fuel.
  priced->setRecipe(Recipe::createFuel(ore, 3), inv(), rt::String("common.fuel"));
  EXPECT_FALSE(contains(texts(priced), priceLines(ore)));
  // An item shown in the pane gets its own price line.
  priced->setItem(rt::Dynamic(ore));
  EXPECT_EQ(priced->getItemInfo(), ore);
  EXPECT_TRUE(contains(texts(priced), priceLines(ore)));
  plain->setItem(rt::Dynamic(ore));
  EXPECT_FALSE(contains(texts(plain), priceLines(ore)));
}

// A pane whose cost drawing fails.
struct FailingPane : RecipeDetails {
  explicit FailingPane() : RecipeDetails(false) {}
  std::string seenFuel;
  double _showCost(const rt::Ref<Recipe>&, const rt::Ref<mining::item::BaseInventory>&,
                   const rt::Ref<platform::display::DisplayObjectContainer>&, double, double, double) override {
    seenFuel = Recipe::fuelName.std();
    throw std::runtime_error("drawing failed");
  }
};

TEST_F(RecipeDetailsTest, TheFuelNameIsSetWhileDrawingAndRestoredAfter) {
  auto burn = Recipe::createFuel(coal, 3);
  auto pane = rt::make<RecipeDetails>(false);
  pane->setRecipe(burn, inv(), rt::String("common.fuel"));
  EXPECT_TRUE(Recipe::fuelName.isNull());
  pane->setRecipe(recipe("<recipe id='cut' creates='gem'/>"), inv());
  EXPECT_TRUE(Recipe::fuelName.isNull());

  auto failing = rt::make<FailingPane>();
  EXPECT_ANY_THROW(failing->setRecipe(burn, inv(), rt::String("actions.repair")));
  EXPECT_EQ(failing->seenFuel, "actions.repair");
  EXPECT_TRUE(Recipe::fuelName.isNull());
}

TEST_F(RecipeDetailsTest, SmeltingPaneAddsTheFuelCost) {
  // The small (half-scale) fuel line; the recipe's own text may name fuel too.
  auto fuelLine = [](const rt::Ref<RecipeDetails>& pane) {
    for (int32_t i = 0; i < pane->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i)); t && t->scale == 0.5 && t->text) {
        const std::string s = t->text->get().toString().std();
        if (s.find(lang("common", "fuel") + ":") == 0) return s;
      }
    return std::string();
  };
  struct Case {
    const char* xml;
    std::string line;
    bool header;
  };
  const std::string fuel = lang("common", "fuel");
  const Case cases[] = {
      {"<recipe id='a' creates='gem'><item id='ore'/></recipe>", fuel + ": 5", true},
      {"<recipe id='b' creates='gem' fuel_cost='2'/>", fuel + ": 2", true},
      {"<recipe id='c' creates='gem' fuel_cost='0'><item id='ore'/></recipe>", "", true},
      {"<recipe id='d'><item id='ore'/></recipe>", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto pane = rt::make<SmeltRecipeDetails>(false);
    pane->setRecipe(recipe(c.xml), inv());
    EXPECT_EQ(fuelLine(pane), c.line);
    EXPECT_EQ(shows(pane, lang("common", "requires")), c.header);
  }
}

}  // namespace
