// The character panel: the weapon, defence and mining lines with their
// colours, the hidden lines, experience, level and skill points, the icons
// following their items, and the panel following the player's events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "mining/Skills.hpp"
#include "mining/State.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/ui/CharacterBars.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "mining/ui/support/PanelFixture.hpp"
#include "orvexfl/TileLayer.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::CharacterPanel;
namespace icons = mining::ui::_CharacterPanel;

// Fixture for tests that open a real panel, change the player and read the result back as short
// strings such as "7+3 green". SetUp prepares a player whose type has an armour slot and defines
// the ruby modifier, so an item named "mruby&" gains the ruby's bonuses. A test then calls open,
// acts on the player through wear, stat or a setter, and checks the text and colour of a line.
// Most checks call no refresh, so they also prove that the panel follows the player's events. The
// panel reads the player given at construction, so a test wanting another player must set it
// before open.
class CharacterPanelTest : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    fresh(kArmor);
    // The bonuses add to an item's own values: attack 5 becomes 7 and mine 3 becomes 4. The icon
    // matters too, since a modifier's icon replaces the one in the item's definition.
    def("<item id='ruby'><modifiers attack='2' mine='1' icon='gem'/></item>");
  }
  static constexpr const char* kArmor = "<slot id='armor' priority='6'/>";

  // Reads the fixture's player at the time of the call, so replacing player afterwards does not
  // affect a panel that is already open.
  rt::Ref<CharacterPanel> open(int32_t w = 120, int32_t h = 120) {
    auto p = rt::make<CharacterPanel>(player, w, h);
    show(p);
    return p;
  }
  // The weapon line as "label number colour".
  static std::string weaponLine(const rt::Ref<CharacterPanel>& p) {
    return text(p->weap) + " " + text(p->attack) + " " + colour(p->attack_text);
  }
  static std::string line(const rt::Ref<orvex::common::mutables::Mutable>& m, const rt::Ref<orvexfl::TextSprite>& s) {
    return text(m) + " " + colour(s);
  }
  // The follower kept by an icon layer, or null.
  static rt::Ref<icons::IconHandler> follower(const rt::Ref<orvexfl::TileLayer>& l) {
    return l->userData.as<icons::IconHandler>();
  }
};

// Range is preferred to attack when an item has both, and a range of 0 still counts as a value. An
// item with none of the four kinds leaves the label at Attack with a dash. For the first row, 5
// from the blade plus 2 from the ruby gives 7, and the stat of 3 is written separately as +3.
TEST_F(CharacterPanelTest, WeaponLineTakesTheFirstKindThatAppliesAndTheStatBonus) {
  struct Case {
    const char* xml;
    const char* name;    // parameter text of the item, or null
    int32_t attackStat;  // the player's stat of the kind shown
    const char* line;
  };
  const std::vector<Case> cases = {
      {"<item id='w' slot='weapon' attack='5'/>", "mruby&", 3, "Attack: 7+3 green"},
      {"<item id='w' slot='weapon' attack='5'/>", "mruby&", -1, "Attack: 7-1 red"},
      {"<item id='w' slot='weapon' attack='5'/>", "mruby&", 0, "Attack: 7 black"},
      {"<item id='w' slot='weapon' attack='5'/>", nullptr, 0, "Attack: 5 black"},
      {"<item id='w' slot='weapon' range='0'><projectile/></item>", nullptr, 0, "Range: 0 black"},
      {"<item id='w' slot='weapon' range='1' attack='5'/>", nullptr, 2, "Range: 1+2 green"},
      {"<item id='w' slot='weapon' cut='4'/>", nullptr, 0, "Cutting: 4 black"},
      {"<item id='w' slot='weapon' fishing='3'/>", nullptr, 0, "Fishing: 3 black"},
      {"<item id='w' slot='weapon' defense='3'/>", nullptr, 0, "Attack: - black"},
  };
  for (const Case& c : cases) {
    // The rows all reuse the id "w", so the definitions are dropped between them. That removes the
    // ruby as well, which is why it is defined again before the weapon.
    mining::item::ItemInfo::reset();
    def("<item id='ruby'><modifiers attack='2' icon='gem'/></item>");
    auto w = def(c.xml);
    fresh(kArmor);
    auto p = open();
    const std::string kind = text(p->weap);
    wear("weapon", item(w, c.name));
    // All four stats get the same number, so the expected bonus appears whichever kind the panel
    // picked. They are set after the weapon is worn, so the line has to follow the stat change as
    // well.
    for (const char* s : {"attack", "range", "cut", "fishing"}) stat(s, c.attackStat);
    EXPECT_EQ(weaponLine(p), c.line) << c.xml << " " << (c.name ? c.name : "");
    hide(p);
  }
}

// A value of 0 is written as "0" here, so the dash for a missing weapon or armour is not something
// setEquip makes out of a zero.
TEST_F(CharacterPanelTest, SetEquipWritesTheNumberAndColourRule) {
  auto p = open();
  struct Case {
    int32_t value, bonus;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{7, 3, "7+3 green"}, {7, -2, "7-2 red"}, {7, 0, "7 black"}, {0, 0, "0 black"}}) {
    p->setEquip(c.value, c.bonus);
    EXPECT_EQ(line(p->attack, p->attack_text), c.shown);
  }
}

// The dash also hides the bonus: the fishing stat is still 2 after the rod is gone, yet neither
// "+2" nor green remains.
TEST_F(CharacterPanelTest, RemovingTheWeaponShowsADashAndKeepsTheLastLabel) {
  auto rod = def("<item id='rod' slot='weapon' fishing='3'/>");
  auto p = open();
  wear("weapon", item(rod));
  stat("fishing", 2);
  EXPECT_EQ(weaponLine(p), "Fishing: 3+2 green");
  wear("weapon", nullptr);
  EXPECT_EQ(weaponLine(p), "Fishing: - black");
}

// The player's total already contains the stat, so the panel takes it out again before showing it
// as a bonus: 12 - 4 gives 8, written "8+4". Without armour the total is 0 even with a stat of 4,
// and the line stays a dash.
TEST_F(CharacterPanelTest, DefenceIsTheTotalLessTheStatAndADashAtZero) {
  auto mail = def("<item id='mail' slot='armor' defense='8'/>");
  auto p = open();
  EXPECT_EQ(line(p->defense, p->defense_text), "- black");
  stat("defense", 4);
  EXPECT_EQ(line(p->defense, p->defense_text), "- black");  // no armour: total 0
  wear("armor", item(mail));
  EXPECT_EQ(player->getDefense(nullptr, false, false, false), 12);
  EXPECT_EQ(line(p->defense, p->defense_text), "8+4 green");
  stat("defense", -3);
  EXPECT_EQ(line(p->defense, p->defense_text), "8-3 red");
}

TEST_F(CharacterPanelTest, MiningLineUsesThePickaxeModifierAndTheMineStat) {
  auto pick = def("<item id='pick' slot='pickaxe' mine='3'/>");
  auto p = open();
  ASSERT_TRUE(p->mine);
  EXPECT_EQ(line(p->mine, p->mine_text), "- black");
  wear("pickaxe", item(pick, "mruby&"));
  EXPECT_EQ(line(p->mine, p->mine_text), "4 black");
  stat("mine", 2);
  // The refresh is called directly, so this check says nothing about whether the stat change alone
  // would redraw the mining line.
  p->updateMine();
  EXPECT_EQ(line(p->mine, p->mine_text), "4+2 green");
}

// With L = 10 the full layout puts the stat button at 63 and the defence line at 43. Hiding the
// weapon and mining lines moves them to 43 and 33, and hiding only the mining line puts the button
// at 53.
TEST_F(CharacterPanelTest, HiddenSlotsDropTheirLinesAndMoveTheRestUp) {
  const int32_t L = lh();
  auto shown = open();
  const int32_t full = shown->stat_button_y;
  EXPECT_EQ(full, 3 * L + 3 + 3 * L);
  EXPECT_EQ(shown->defense_text->get_y(), 3 * L + 3 + L);
  hide(shown);

  // Both slots depend on a flag that this new player has not set, so their lines are hidden.
  player = local(type(std::string("<slot id='weapon' flag='armed'/><slot id='pickaxe' flag='digger'/>") + kArmor));
  auto p = open();
  EXPECT_EQ(p->defense_text->get_y(), 3 * L + 3);
  EXPECT_EQ(p->stat_button_y, full - 2 * L);
  // The two hidden lines differ: the mining members are null, while attack_text exists but has no
  // parent. Code that touches the mining members must therefore allow for null.
  EXPECT_FALSE(p->mine);
  EXPECT_FALSE(p->mine_icon);
  EXPECT_FALSE(p->mine_text);
  EXPECT_FALSE(p->attack_text->get_parent());
  // The refreshes of hidden lines change nothing and do not fail.
  p->updateMine();
  p->updateEquipment();

  player->state->flags->set(rt::String("armed"), true);
  // This panel is never shown, so the check proves that the constructor alone reads the flags and
  // settles the layout.
  auto armed = rt::make<CharacterPanel>(player, 120, 120);
  EXPECT_EQ(armed->stat_button_y, full - L);
}

TEST_F(CharacterPanelTest, ExperienceLevelAndBarJumpOnOpeningAndAnimateOnAGain) {
  auto p = open();
  EXPECT_EQ(text(p->level), "1");
  EXPECT_EQ(text(p->exp), "0/20");
  EXPECT_EQ(p->progress->progress->get_scaleX(), 0);
  hide(p);

  player->experience = 30;
  p = open();
  EXPECT_EQ(text(p->level), "2");
  EXPECT_EQ(text(p->exp), "30/50");
  // The bar covers only the current level. Level 2 runs from 20 to 50, so 30 points give (30 - 20)
  // / (50 - 20) = 1/3, and the later 40 points give 2/3.
  EXPECT_NEAR(p->progress->progress->get_scaleX(), 1.0 / 3, 1e-9);

  player->addExp(10);
  EXPECT_EQ(text(p->exp), "40/50");
  EXPECT_LT(p->progress->progress->get_scaleX(), 2.0 / 3 - 1e-6);  // still on its way
  frame(6);
  EXPECT_NEAR(p->progress->progress->get_scaleX(), 2.0 / 3, 1e-9);
}

TEST_F(CharacterPanelTest, SkillPointsAreFreeOverTotalAndNeverBelowZero) {
  auto p = open();
  EXPECT_EQ(text(p->points), "0/0");  // level 0 has no points
  player->experience = 30;
  const int32_t total = player->getMaxSkillPoints();
  // The total must be positive, or the expected total - 1 below would be negative and could never
  // match a count that stops at zero.
  ASSERT_GT(total, 0);
  player->skills->points = 1;
  // The field is written directly, so the test sends the event itself. It goes to the skills here
  // and to the player further down, and the panel has to refresh for both.
  player->skills->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("skill_change"), rt::Dynamic()));
  EXPECT_EQ(text(p->points), std::to_string(total - 1) + "/" + std::to_string(total));
  // Spending five more than the total would leave -5 free points, which is shown as 0.
  player->skills->points = total + 5;
  player->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("skill_change"), rt::Dynamic()));
  EXPECT_EQ(text(p->points), "0/" + std::to_string(total));
}

TEST_F(CharacterPanelTest, TheVitalsBlockComesFirstAndFollowsHealth) {
  auto p = open();
  auto bars = rt::as<mining::ui::CharacterBars>(p->getChildAt(0));
  ASSERT_TRUE(bars);
  player->setHealth(11);
  EXPECT_EQ(text(bars->health), "11/20");
}

TEST_F(CharacterPanelTest, IconFollowsTheItemsParameterText) {
  auto blade = def("<item id='blade' slot='weapon' attack='1' icon='sword'/>");
  auto sword = tiles::Tile::get(rt::String("sword"));
  auto gem = tiles::Tile::get(rt::String("gem"));
  auto stone = tiles::Tile::get(rt::String("stone"));
  auto p = open();
  // The name carries two icon sources at once: "t" names a tile directly and "m" names a modifier.
  // The steps below take them away one by one, so the icon falls from stone to the ruby's gem and
  // then to the blade's own sword.
  auto it = item(blade, "tstone,mruby&");
  wear("weapon", it);
  auto l = p->attack_icon;
  ASSERT_TRUE(follower(l));
  EXPECT_EQ(follower(l)->tile, stone);  // "t" wins over modifier and definition
  EXPECT_GT(l->get_graphics()->__commands().size(), 0u);

  it->setName(rt::String("mruby&"));
  EXPECT_EQ(follower(l)->tile, gem);
  it->setName(rt::String());
  EXPECT_EQ(follower(l)->tile, sword);

  // Off the stage the follower listens to nothing; back on, it catches up.
  hide(p);
  it->setName(rt::String("tgem&"));
  EXPECT_EQ(follower(l)->tile, sword);
  show(p);
  EXPECT_EQ(follower(l)->tile, gem);

  wear("weapon", nullptr);
  // Taking the weapon off must clear the follower, the layer's children and what was drawn; a
  // leftover in any of them would keep the old icon or its listener.
  EXPECT_FALSE(follower(l));
  EXPECT_EQ(l->get_numChildren(), 0);
  EXPECT_EQ(l->get_graphics()->__commands().size(), 0u);
}

TEST_F(CharacterPanelTest, SetIconTwiceLeavesOneFollowerOnTheSecondItem) {
  auto blade = def("<item id='blade' slot='weapon' attack='1' icon='sword'/>");
  auto layer = rt::make<orvexfl::TileLayer>();
  // The layer has to be on the stage, because a follower listens to its item's name only there.
  show(layer);
  auto a = item(blade, "tstone&");
  auto b = item(blade, "tgem&");
  CharacterPanel::setIcon(blade, a->name, layer);
  // Holding the first follower keeps it alive, so the comparison below cannot be fooled by a new
  // object at the same address.
  auto first = follower(layer);
  CharacterPanel::setIcon(blade, b->name, layer);
  auto second = follower(layer);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->tile, tiles::Tile::get(rt::String("gem")));
  a->setName(rt::String("tsword&"));  // the first item is no longer followed
  EXPECT_EQ(second->tile, tiles::Tile::get(rt::String("gem")));
  b->setName(rt::String("tsword&"));
  EXPECT_EQ(second->tile, tiles::Tile::get(rt::String("sword")));

  // Passing no definition removes the icon. The name change after it shows that nothing is
  // listening any more, since a follower would draw again.
  CharacterPanel::setIcon(nullptr, b->name, layer);
  EXPECT_TRUE(layer->userData.isNull());
  b->setName(rt::String("tstone&"));
  EXPECT_EQ(layer->get_graphics()->__commands().size(), 0u);
  hide(layer);
}

TEST_F(CharacterPanelTest, FieldsAndRefreshesAreReachableByName) {
  auto p = open();
  auto mail = def("<item id='mail' slot='armor' defense='8'/>");
  const rt::Dynamic panel(p);
  // The mine fields are non-null only because this player's pickaxe slot is visible; with a hidden
  // mining line this loop would fail.
  for (const char* f : {"player", "progress", "level", "exp", "attack", "defense", "mine", "weap", "attack_icon",
                        "defense_icon", "mine_icon", "attack_text", "defense_text", "mine_text", "points"})
    EXPECT_FALSE(rt::Reflect::field(panel, rt::Atom(f)).isNull()) << f;
  EXPECT_EQ(rt::Reflect::field(panel, rt::Atom("stat_button_y")).toInt(), p->stat_button_y);
  // Putting the armour in quietly, then refreshing by name.
  player->equipment->get(rt::String("armor"))->value = rt::Dynamic(item(mail));
  rt::Reflect::callField(panel, rt::Atom("updateDefense"), {rt::Dynamic()});
  EXPECT_EQ(line(p->defense, p->defense_text), "8 black");
  rt::Reflect::callField(panel, rt::Atom("setEquip"), {rt::Dynamic(4), rt::Dynamic(-1)});
  EXPECT_EQ(line(p->attack, p->attack_text), "4-1 red");

  auto bars = rt::Dynamic(p->bars);
  for (const char* f : {"health", "stamina", "storage", "player", "_height"})
    EXPECT_FALSE(rt::Reflect::field(bars, rt::Atom(f)).isNull()) << f;
  // Written to the field instead of through setHealth, so the new number can only come from the
  // refresh called by name.
  player->health = 7;
  rt::Reflect::callField(bars, rt::Atom("updateHealth"), {rt::Dynamic()});
  EXPECT_EQ(text(rt::as<mining::ui::CharacterBars>(p->bars)->health), "7/20");
}

TEST_F(CharacterPanelTest, NothingStaysAliveAfterThePanelCloses) {
  auto blade = def("<item id='blade' slot='weapon' attack='1' icon='sword'/>");
  auto pick = def("<item id='pick' slot='pickaxe' mine='3' icon='stone'/>");
  // Both items are worn before the measuring starts, so they are not counted as growth.
  wear("weapon", item(blade, "mruby&"));
  wear("pickaxe", item(pick));
  testsupport::expectNoLiveGrowth([&] {
    auto p = open();
    // Switches between 1 and 2, so the stat really changes in each round.
    stat("attack", player->stats->getInt(rt::String("attack")) == 1 ? 2 : 1);
    // The gain starts the bar's animation and the panel is hidden at once, so a bar still on its
    // way must not keep the panel alive.
    player->addExp(1);
    hide(p);
    orvexfl::DeveloperConsole::clear();
  });
}

}  // namespace
