/*
 * Checks the quest details pane and its requirement rows against texts and positions worked out in
 * the tests. Each test loads a quest from a small XML element, hands it to a new pane with
 * setQuest, and reads the result back from the pane's children, where heading, status and rows are
 * text sprites and the description is a separate formatted text. Requirement rows are also tested
 * alone through the static addRequirements, which draws into a plain sprite and returns the y
 * below its last row. Expected heights derive from the default font's line height, so no font size
 * is fixed here.
 */
#include "mining/ui/QuestInfo.hpp"

#include <cmath>

#include "mining/State.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/XmlPath.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemWindowFixture.hpp"
#include "mining/ui/support/CostLines.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using mining::ui::QuestInfo;
using mining::npc::Requirement;

class QuestInfoTest : public invwintest::ItemWindowFixture {
 protected:
  void TearDown() override {
    // Quests are loaded through a static call, so they are reset here while the player and items
    // of the base fixture still exist.
    mining::npc::Quest::reset();
    invwintest::ItemWindowFixture::TearDown();
  }
  // attrs is pasted raw into the opening tag and inner between the tags, so both must be
  // well-formed XML; attributes use single quotes. The id is fixed to q, which is the key a test
  // uses to mark the quest completed.
  static rt::Ref<mining::npc::Quest> quest(const std::string& attrs, const std::string& inner = "") {
    return mining::npc::Quest::loadQuest(
        rt::Xml::parseElement(rt::String("<quest id='q' name='>>Heading' desc='>>Dig.' " + attrs + ">" + inner +
                                         "</quest>")));
  }
  // An NPC definition whose display tile is `tile`, `height` pixels high.
  static void npc(const std::string& id, const std::string& tile, int height) {
    const rt::String folder(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/");
    // The sheet is loaded before the tile because the tile refers to it by name. Only the height
    // varies, so a difference in the description's y between two givers comes from the height
    // alone.
    tiles::Tile::loadTilesheet(rt::String(tile + "_sheet"),
                               rt::Xml::parseElement(rt::String("<tilesheet width='16' height='" +
                                                                std::to_string(height) +
                                                                "' sheet='dragon_fire.png'/>")),
                               folder);
    tiles::Tile::setTile(rt::String(tile), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='" + tile + "' sheet='" + tile +
                                                          "_sheet' x='0' y='0'/>")));
    // The icon holds a second word after the tile name. The tile must still be found, or the y
    // expected for a giver would not follow the tile's height.
    mining::world::ObjectInfo::loadInfo(rt::make<mining::npc::NPCInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<npc id='" + id + "' icon='" + tile + " extra' health='5'/>")),
        rt::String("data/core/"))));
  }
  // Gives the first formatted text among the pane's children, or null when there is none, so
  // callers assert on it before reading it.
  static rt::Ref<mining::ui::MyFormattedText> description(const rt::Ref<QuestInfo>& pane) {
    for (int32_t i = 0; i < pane->get_numChildren(); ++i)
      if (auto t = rt::as<mining::ui::MyFormattedText>(pane->getChildAt(i))) return t;
    return nullptr;
  }
  // Falls back to 0 when the default font is not an orvex Font.
  static double lineHeight() {
    auto f = orvex::text::FontManager::defaultFont->get().as<orvex::text::Font>();
    return f ? f->lineHeight : 0;
  }
  // The text sprites of the pane in drawing order, with their y.
  static std::vector<std::pair<std::string, double>> lines(const rt::Ref<QuestInfo>& pane) {
    // The description is not collected, being no TextSprite: a pane with heading, description and
    // status has three children but gives two entries here.
    std::vector<std::pair<std::string, double>> out;
    for (int32_t i = 0; i < pane->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i)))
        out.emplace_back(t->text ? t->text->toString().std() : "", t->get_y());
    return out;
  }
  // Expected words come from the same language table the pane uses, so the tests hold for
  // whichever language is loaded.
  static std::string lang(const char* section, const char* key) {
    return orvex::common::Lang::getText(rt::String(section), rt::String(key))->toString().std();
  }
};

TEST_F(QuestInfoTest, ACompleteQuestShowsItsHeadingDescriptionAndCompleteOnly) {
  // The quest has coins and an item requirement on purpose: neither may show up once it is
  // completed.
  auto q = quest("coins='50'", "<item id='plank' count='2'/>");
  player->state->questMap->set(rt::String("q"), true);
  auto pane = rt::make<QuestInfo>(player);
  pane->setQuest(q, 106);
  auto shown = lines(pane);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "Heading");
  EXPECT_EQ(shown[0].second, 0);
  EXPECT_EQ(shown[1].first, lang("quests", "complete"));
  // With a line height of 9.3, four lines take 37.2, rounded up to 38, and the status stands at 38
  // + 10 + 2 = 50.
  EXPECT_EQ(shown[1].second, std::ceil(4 * lineHeight()) + 10 + 2);
  ASSERT_TRUE(description(pane));
  EXPECT_EQ(description(pane)->markup.std(), "Dig.");
  EXPECT_EQ(description(pane)->default_color, 0x666666);
  EXPECT_EQ(pane->get_numChildren(), 3);
  // A second quest replaces the first.
  pane->setQuest(quest("name='>>Other'"), 106, orvex::common::Lang::getText(rt::String("quests"), rt::String("new")));
  // The text given as third argument heads the pane in place of the quest's name. Had the first
  // quest's sprites stayed, index 0 would still read Heading.
  EXPECT_EQ(lines(pane)[0].first, lang("quests", "new"));
}

TEST_F(QuestInfoTest, TheGiverLabelAndTheDescriptionsPlaceFollowTheGiver) {
  npc("smith", "smith_icon", 16);
  npc("giant", "giant_icon", 32);
  mining::world::ObjectInfo::loadInfo(rt::make<mining::npc::NPCInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<npc id='ghost' icon='no_such_tile'/>")), rt::String("data/core/"))));
  // A generated look names no tile: its label is the name alone and leaves the description in place.
  mining::world::ObjectInfo::loadInfo(rt::make<mining::npc::NPCInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<npc id='villager' layers='npc_layers' title='>>Ada'/>")),
      rt::String("data/core/"))));
  // With a tile icon the expected y is 23 minus the tile's height: 23 - 16 = 7 for smith, 23 - 32
  // = -9 for giant, and 23 for ghost, whose tile is missing and counts as height 0. Without an
  // icon y stays at 12. The giver nobody has no definition loaded, so it behaves like no giver at
  // all.
  const struct {
    const char* giver;
    double y;
    bool label;
  } cases[] = {{nullptr, 12, false}, {"", 12, false}, {"nobody", 12, false},
               {"smith", 7, true},   {"giant", -9, true}, {"ghost", 23, true},
               {"villager", 12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.giver ? c.giver : "(none)");
    // A null giver leaves the attribute out, while an empty one writes it with an empty value;
    // both must give no label.
    auto q = quest(c.giver ? std::string("giver='") + c.giver + "'" : std::string());
    auto pane = rt::make<QuestInfo>(player);
    pane->setQuest(q, 106);
    auto d = description(pane);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->get_y(), c.y);
    const std::string markup = d->markup.std();
    if (c.label) {
      auto def = mining::world::ObjectInfo::_get(rt::String(c.giver));
      EXPECT_EQ(markup, def->getDisplay().std() + " Dig.");
    } else {
      EXPECT_EQ(markup, "Dig.");
    }
  }
}

TEST_F(QuestInfoTest, ALongGiverNameWrapsClearOfThePanesRightEdge) {
  mining::world::ObjectInfo::loadInfo(rt::make<mining::npc::NPCInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<npc id='warden' layers='npc_layers' title='>>Wren, the warden of the "
                                       "long meadow and the hills beyond'/>")),
      rt::String("data/core/"))));
  // Over a range of widths some line always ends within a few pixels of the width.
  for (double width = 50; width <= 106; ++width) {
    SCOPED_TRACE(width);
    auto pane = rt::make<QuestInfo>(player);
    pane->setQuest(quest("giver='warden'"), width);
    auto d = description(pane);
    ASSERT_TRUE(d);
    // More than two lines of height proves that the text wrapped; a single unwrapped line would
    // make the edge check say nothing about wrapping.
    EXPECT_GT(d->get_height(), 2 * lineHeight());
    // A glyph's picture may stand a pixel past its advance; two pixels stay clear.
    EXPECT_LE(d->get_x() + d->get_width(), width - QuestInfo::WRAP_MARGIN + 1);
  }
}

TEST_F(QuestInfoTest, TheCoinRowIsRedWhileThePlayerHoldsLess) {
  // The quest's requirement refers to plank by id, so the item is defined before the quest is
  // shown.
  def(R"(<item id="plank" type="tools"/>)");
  auto purse = def(R"(<item id="purse" storage="coins" durability="100"/>)");
  player->inventory->addItems(purse, 1, 100);  // an empty purse
  player->getStorage(rt::String("coins"))->update();
  // The y of the status line without the 2 extra pixels that a completed quest's status gets.
  const double status = std::ceil(4 * lineHeight()) + 10;
  // Needing 0 coins gives no row. Holding exactly the 50 needed is already enough, so red starts
  // below that amount.
  const struct {
    int coins, held;
    bool row, red;
  } cases[] = {{0, 0, false, false}, {50, 20, true, true}, {50, 50, true, false}, {50, 80, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins * 1000 + c.held);
    // addCoins takes a difference, and the coins stay in the purse between cases: the steps are 0,
    // +20, +30 and +30 to reach 0, 20, 50 and 80.
    player->addCoins(c.held - player->getCoins());
    auto pane = rt::make<QuestInfo>(player);
    pane->setQuest(quest("coins='" + std::to_string(c.coins) + "'", "<item id='plank' count='2'/>"), 106);
    auto shown = costlines::texts(pane);
    // Heading, status, [coins word, amount,] requirement name and amount.
    ASSERT_EQ(shown.size(), c.row ? 6u : 4u);
    EXPECT_EQ(shown[1].text, lang("quests", "requires"));
    if (c.row) {
      EXPECT_EQ(shown[2].text, lang("common", "coins"));
      EXPECT_EQ(shown[3].text, std::to_string(c.held) + "/" + std::to_string(c.coins));
      EXPECT_EQ(shown[3].red, c.red);
    }
    EXPECT_EQ(shown.back().text, "0/2");
    EXPECT_TRUE(shown.back().red);
    // The requirements start right below the header, or below the coins.
    auto l = lines(pane);
    // For a line height of 9.3 the status is at 48, so the requirement stands at 58 without a coin
    // row and at 58 + 9 = 67 with one, the row's height being rounded to whole pixels.
    EXPECT_EQ(l.back().second, status + 10 + (c.row ? std::floor(lineHeight() + 0.5) : 0));
  }
}

TEST_F(QuestInfoTest, LinesShowHeldAgainstNeededOrTheScaledAmount) {
  auto plank = def(R"(<item id="plank" type="tools"/>)");
  const std::string unknown =
      orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs"))->toString().std();
  // The expected label goes through the item renderer's own fixName, so any change it makes to a
  // name is part of the comparison.
  const std::string name =
      mining::ui::ItemRenderer::fixName(
          rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), 1, false)
              ->getName()
              .as<orvex::common::mutables::Mutable>())
          ->toString()
          .std();
  // The amount is count times multiplier, rounded half up: 3 * 0.7 = 2.1 shows 2, 1 * 0.5 shows 1,
  // and 1 * 0.4 becomes 0 and drops the line. With an inventory the amount reads held/needed and
  // turns red when short. The unknown label needs three things together: a hidden requirement, an
  // inventory to compare with, and an item neither seen nor held.
  const struct {
    const char* what;
    int32_t count, held;
    bool inventory;
    double multiplier;
    bool hidden, seen;
    bool listed;
    std::string label, amount;
    bool red;
  } cases[] = {
      {"enough", 3, 5, true, 1, false, false, true, name, "5/3", false},
      {"exactly", 3, 3, true, 1, false, false, true, name, "3/3", false},
      {"short", 3, 2, true, 1, false, false, true, name, "2/3", true},
      {"a count of 0 gets no line", 0, 2, true, 1, false, false, false, "", "", false},
      {"a share rounds half up", 3, 0, false, 0.7, false, false, true, name, "2", false},
      {"a share of one half", 1, 0, false, 0.5, false, false, true, name, "1", false},
      {"a share below one half is left out", 1, 0, false, 0.4, false, false, false, "", "", false},
      {"hidden and never seen", 2, 0, true, 1, true, false, true, unknown, "0/2", true},
      {"hidden but seen", 2, 0, true, 1, true, true, true, name, "0/2", true},
      {"hidden but held", 2, 1, true, 1, true, false, true, name, "1/2", true},
      {"hidden shows itself without an inventory", 2, 0, false, 1, true, false, true, name, "2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player->inventory->clear();
    if (c.held > 0) player->inventory->addItems(plank, c.held);
    // The map is replaced after the items are added, so anything that adding them may record is
    // discarded. The hidden but held case must therefore get its name from the held item alone.
    player->seen_items = rt::make<rt::StringMap<bool>>();
    if (c.seen) player->setSeenItem(rt::String("plank"));
    auto reqs = rt::make<rt::Array<rt::Ref<Requirement>>>();
    reqs->push(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), c.count, c.hidden));
    auto sprite = rt::make<platform::display::Sprite>();
    const double below = QuestInfo::addRequirements(
        sprite, player, c.inventory ? rt::Ref<mining::item::BaseInventory>(player->inventory) : nullptr, reqs, 4, 10,
        106, c.multiplier);
    auto shown = costlines::texts(sprite);
    if (!c.listed) {
      // A dropped requirement leaves y where it was, so whatever follows closes up without a gap.
      EXPECT_EQ(below, 10);
      EXPECT_TRUE(shown.empty());
      continue;
    }
    EXPECT_EQ(below, 10 + mining::ui::ItemRenderer::lineHeight());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, c.label);
    EXPECT_EQ(shown[1].text, c.amount);
    EXPECT_EQ(shown[1].red, c.red);
  }
}

TEST_F(QuestInfoTest, EveryListedRequirementTakesOneLineInOrder) {
  def(R"(<item id="plank" type="tools"/>)");
  def(R"(<item id="nail" type="tools"/>)");
  auto reqs = rt::make<rt::DynArray>();
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), 2, false)));
  // An entry of another type is skipped, just like the nail with count 0 after it, so four entries
  // give two lines.
  reqs->push(rt::Dynamic(rt::String("not a requirement")));
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("nail"), 0, false)));
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("nail"), 4, false)));
  auto sprite = rt::make<platform::display::Sprite>();
  const double below = QuestInfo::addRequirements(sprite, player, nullptr, reqs, 0, 0, 100);
  EXPECT_EQ(below, 2 * mining::ui::ItemRenderer::lineHeight());
  auto shown = costlines::texts(sprite);
  ASSERT_EQ(shown.size(), 4u);
  // Each line adds a name and then an amount, so the amounts sit at the odd indices. Without an
  // inventory they are bare numbers.
  EXPECT_EQ(shown[1].text, "2");
  EXPECT_EQ(shown[3].text, "4");
}

}  // namespace
