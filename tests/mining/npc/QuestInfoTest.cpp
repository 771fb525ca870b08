/*
 * Checks how a list of quest requirements is drawn as lines of a label and an amount. Both tests
 * define items through the window fixture, build requirements in memory, let
 * QuestInfo::addRequirements draw them on a new sprite and read the texts back from it. Two
 * results are judged: the height returned, which tells how many lines were added, and the texts in
 * their order. The first test runs a table of single requirements against one shared player, whose
 * inventory and seen items must be set anew for each case; the second mixes entries in one list.
 */
#include "mining/npc/QuestInfo.hpp"

#include "mining/npc/Requirement.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemWindowFixture.hpp"
#include "mining/ui/support/CostLines.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using mining::npc::QuestInfo;
using mining::npc::Requirement;

class QuestInfoTest : public invwintest::ItemWindowFixture {};

TEST_F(QuestInfoTest, LinesShowHeldAgainstNeededOrTheScaledAmount) {
  auto plank = def(R"(<item id="plank" type="tools"/>)");
  // Both expected labels are fetched from the code that supplies them, so the table doesn't depend
  // on the wording of the current language.
  const std::string unknown =
      orvex::common::Lang::getText(rt::String("quests"), rt::String("unknown_reqs"))->toString().std();
  const std::string name =
      mining::ui::ItemRenderer::fixName(
          rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), 1, false)
              ->getName()
              .as<orvex::common::mutables::Mutable>())
          ->toString()
          .std();
  // With an inventory the amount reads held/count and turns red when held is below count. Without
  // one it is count times multiplier, rounded: 3 * 0.7 = 2.1 gives "2", 1 * 0.5 gives "1", and 1 *
  // 0.4 gives 0, which gets no line.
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
    // Replaced after the items are added, so whatever the adding may have marked as seen is gone
    // and "hidden but held" rests on the holding alone.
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
      // A requirement that is left out must not leave a gap: the height comes back as the 10
      // passed in.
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
  // An untyped array, so that something other than a requirement can stand in the list.
  auto reqs = rt::make<rt::DynArray>();
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("plank"), 2, false)));
  reqs->push(rt::Dynamic(rt::String("not a requirement")));
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("nail"), 0, false)));
  reqs->push(rt::Dynamic(rt::make<Requirement>(rt::String("item"), rt::String(), rt::String("nail"), 4, false)));
  auto sprite = rt::make<platform::display::Sprite>();
  const double below = QuestInfo::addRequirements(sprite, player, nullptr, reqs, 0, 0, 100);
  // The string and the nail with a count of 0 take no line, which leaves two of the four entries.
  // Each line adds a label and then its amount, so the amounts are the texts at 1 and 3.
  EXPECT_EQ(below, 2 * mining::ui::ItemRenderer::lineHeight());
  auto shown = costlines::texts(sprite);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].text, "2");
  EXPECT_EQ(shown[3].text, "4");
}

}  // namespace
