// Laying and collecting rails: where a rail may go (ground below, no
// "no_place" wall, no blocking flags), the joining piece over a rail already
// there, refusals that keep the item (an unregistered rail among them), the
// sound, the cell the player's pixel position names, and what collecting a
// rail or a rail-like back wall gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/ui/ItemPopup.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::item::Action;
using mining::item::ItemInfo;
using mining::world::Area;

class ActionRailsTest : public placementtest::PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    // The rails and the wall must be registered as tiles beforehand, since laying an unregistered
    // rail is refused.
    for (const char* t : {"rail", "rail_cross", "plank_wall"}) ascii_area::ensureTile(t);
    mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
    // The sound test takes an entry in this map as proof that a sound was played, so nothing may
    // be left from an earlier test.
    orvexfl::adv::sound::SoundManager::sound_cooldown = nullptr;
  }
  void TearDown() override {
    // The list is static and would outlive the test, so it is dropped before the base class takes
    // down the rest.
    mining::ui::ItemPopup::shown = nullptr;
    PlacementFixture::TearDown();
  }
  // The legend of the rail pictures: 'r' a rail, 'c' a crossing, 'j' a rail
  // tile no item stands for, 'E' an "empty" front tile over a back wall,
  // 'V' closed to vehicles, 'p' a plank back wall.
  static ascii_area::AsciiArea rails(std::vector<std::string> rows) {
    // Adds to the base legend. The fields of an entry are, in order, the front tile, the back
    // tile, the flags and the rail layer's tile, with null for an empty layer.
    auto a = picture(std::move(rows));
    a.with('r', {nullptr, nullptr, 0, "rail"});
    a.with('c', {nullptr, nullptr, 0, "rail_cross"});
    a.with('j', {nullptr, "plank_wall", 0, "junk_rail"});
    a.with('E', {"empty", "stone"});
    a.with('V', {nullptr, nullptr, Area::FLAG_BLOCK_VEHICLE});
    a.with('p', {nullptr, "plank_wall"});
    return a;
  }
  static rt::Ref<ItemInfo> item(const std::string& text) { return playertest::defineItem(text); }
  // Uses the item's last action from the inventory, holding one first.
  bool use(const rt::Ref<ItemInfo>& info) {
    // Adds one only when none is held, so a test that has set its own count keeps it and can check
    // what was spent.
    if (player->inventory->getItemCount(info) == 0) player->inventory->addItems(info, 1);
    return info->actionAt(info->actions->size() - 1)->use(player, info, 0, rt::String(), rt::Dynamic(), rt::Dynamic());
  }
  int32_t held(const char* id) { return player->inventory->getItemCount(ItemInfo::_get(rt::String(id))); }
  std::string rail(int32_t x, int32_t y, int32_t layer = Area::ORE_LAYER) {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
    // A negative tile id means an empty cell and gives "". An id with no tile behind it gives "?",
    // so it cannot pass for an empty cell.
    return area->getTileId(x, y, layer) < 0 ? "" : t ? t->id.std() : "?";
  }
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    // The list may be null, which counts as no warnings.
    auto w = Action::warnings;
    for (int32_t i = 0; w && i < w->length(); ++i) {
      std::string id = "?";
      // Warnings are recognised by the identity of their text object, not by its words. One that
      // matches none of these keys stays "?", so an unexpected warning fails the comparison
      // instead of vanishing.
      for (const char* k : {"no_place", "place_overlap", "no_use_underwater", "no_use_vehicle"})
        if (w->get(i).object() == text(k).get()) id = k;
      out.push_back(id);
    }
    return out;
  }
};

TEST_F(ActionRailsTest, PlacingNeedsGroundAFreeCellAndARailToLay) {
  // Each picture is one column of two cells: the upper one is where the rail goes, the lower one
  // is the ground. In the joining case the entry for "stone" does not match the rail already
  // there, the entry for "rail" does, and its own rail "rail_cross" is laid. An entry that matches
  // but names no rail refuses, as does having no entry.
  struct Case {
    std::vector<std::string> rows;
    const char* action;  // the action element's attributes and children
    bool laid;
    const char* cell;     // the rail layer afterwards
    const char* warning;  // null: none
  } cases[] = {
      {{" ", "#"}, "rail='rail'", true, "rail", nullptr},
      {{" ", "."}, "rail='rail'", true, "rail", nullptr},  // a ledge with only a back wall below
      {{" ", "E"}, "rail='rail'", true, "rail", nullptr},  // an "empty" front over a back wall
      {{" ", "e"}, "rail='rail'", false, "", "no_place"},
      {{" ", " "}, "rail='rail'", false, "", "no_place"},
      {{"n", "#"}, "rail='rail'", false, "", "no_place"},
      {{"X", "#"}, "rail='rail'", false, "", "no_place"},
      {{"V", "#"}, "rail='rail'", false, "", "no_place"},
      {{"r", "#"}, "rail='rail'><tile id='stone' rail='rail'/><tile id='rail' rail='rail_cross'/></action", true,
       "rail_cross", nullptr},
      {{"r", "#"}, "rail='rail'><tile id='rail'/></action", false, "rail", "place_overlap"},
      {{"r", "#"}, "rail='rail_cross'", false, "rail", "place_overlap"},
      {{" ", "#"}, "", false, "", "place_overlap"},
      {{"~", "#"}, "rail='rail'", false, "", "no_use_underwater"},
      {{"~", "#"}, "rail='rail' underwater='true'", true, "rail", nullptr},
      {{"~", "#"}, "rail='rail' underwater='only'", false, "", "no_use_underwater"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows[0] + "|" + c.rows[1] + " " + c.action);
    enter(rails(c.rows));
    // Both are reset for each case, so that keys() reports this case's warning and not an earlier
    // one.
    Action::warnings = rt::make<rt::DynArray>();
    Action::warning = nullptr;
    std::string element = std::string("<action id='place_rail' ") + c.action;
    // A case with children already ends in "</action" and lacks just the ">". Any other case is a
    // list of attributes that is closed with "/>".
    element += element.find("</action") == std::string::npos ? "/>" : ">";
    auto track = item("<item id='track'>" + element + "</item>");
    // Adding the negative of the held count empties the stack, whatever the earlier case left.
    // Each case then starts with 2: a laid rail leaves 1, a refusal leaves 2.
    player->inventory->addItems(track, -held("track"));
    player->inventory->addItems(track, 2);
    EXPECT_EQ(use(track), c.laid);
    EXPECT_EQ(held("track"), c.laid ? 1 : 2);
    EXPECT_EQ(rail(0, 0), c.cell);
    // Comparing the whole list also proves that a successful laying warns about nothing and that a
    // refusal warns exactly once.
    EXPECT_EQ(keys(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
  }
}

TEST_F(ActionRailsTest, AnUnregisteredRailIsRefusedAndLeavesThePaletteAlone) {
  enter(rails({" ", "#"}));
  auto track = item("<item id='track'><action id='place_rail' rail='no_such_rail'/></item>");
  player->inventory->addItems(track, 1);
  EXPECT_FALSE(use(track));
  EXPECT_EQ(held("track"), 1);
  EXPECT_EQ(rail(0, 0), "");
  // The map may be null, which passes too: what matters is that the refused id was not entered in
  // it.
  EXPECT_FALSE(area->tile_index_map && area->tile_index_map->exists(rt::String("no_such_rail")));
  // The player sees the same warning as for an action that names no rail; the log line below is
  // what tells the two apart.
  EXPECT_EQ(keys(), std::vector<std::string>{"place_overlap"});
  EXPECT_TRUE(areatest::AreaFixture::logged("No Tile found: no_such_rail"));
}

TEST_F(ActionRailsTest, TheRailTakesTheCellOfTheFlooredPixelPosition) {
  // The negative positions separate flooring from truncation: -1 / 16 floors to cell -1 but
  // truncates to 0, and -17 / 16 floors to -2 but truncates to -1.
  struct Case {
    double x, y;
    int32_t cx, cy;
  } cases[] = {{0, 0, 0, 0}, {8, 8, 0, 0}, {15.9, 15.9, 0, 0}, {16, 0, 1, 0}, {-1, 0, -1, 0}, {-16, 0, -1, 0},
               {-17, 0, -2, 0}, {31, 16, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The left column is cell -2, so four columns cover cells -2 to 1. The third row is needed as
    // ground for the case that lays its rail in row 1.
    enter(rails({"    ", "####", "####"}).at(-2, 0));
    player->setPosition(c.x, c.y);
    auto track = item("<item id='track'><action id='place_rail' rail='rail'/></item>");
    ASSERT_TRUE(use(track));
    // Looks at every cell the cases can reach, so a second rail laid in a neighbouring cell would
    // fail as well.
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = -2; x < 2; ++x) EXPECT_EQ(rail(x, y), x == c.cx && y == c.cy ? "rail" : "") << x << "," << y;
  }
}

TEST_F(ActionRailsTest, TheSoundIsTheActionsSfxAndNoSoundStillLays) {
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("clank"), rt::String("sfx/clank_test"));
  // Playing a sound leaves its path in the cooldown map, which stands in here for hearing it. The
  // map is still null if nothing was played.
  auto played = [] {
    auto& cooldown = orvexfl::adv::sound::SoundManager::sound_cooldown;
    return cooldown && cooldown->exists(rt::String("sfx/clank_test"));
  };
  // The silent rail comes first, because the entry left by the loud one would make played() true
  // from then on.
  enter(rails({" ", "#"}));
  EXPECT_TRUE(use(item("<item id='quiet'><action id='place_rail' rail='rail'/></item>")));
  EXPECT_FALSE(played());
  // Entered again to get an empty cell: a second rail on top of the first would be refused, as
  // this action has no joining entry.
  enter(rails({" ", "#"}));
  EXPECT_TRUE(use(item("<item id='loud'><action id='place_rail' rail='rail' sfx='clank'/></item>")));
  EXPECT_TRUE(played());
}

TEST_F(ActionRailsTest, CollectingGivesWhatTheRailIsMadeOfAndKeepsTheTool) {
  item("<item id='rail'/>");
  item("<item id='bolt'/>");
  item("<item id='plank'/>");
  // The collectRail entries decide what a crossing gives. A missing count means 1, a count that is
  // no number gives 0, and an unknown item is logged and passed over without stopping the entries
  // after it.
  item("<item id='rail_cross'><collectRail item='rail' count='2'/><collectRail item='bolt'/>"
       "<collectRail item='no_such_item' count='4'/><collectRail item='plank' count='x'/></item>");
  // Marks the plank wall as rail-like: collecting it gives a plank. The stone wall gets no such
  // entry and therefore stays.
  mining::world::Area::setDig(view("<dig id='plank_wall' collect_rail='plank'/>"));
  struct Case {
    const char* row;
    std::vector<std::pair<const char*, int32_t>> given;
    bool shown;  // the found-item popup
    const char* ore;   // the rail layer afterwards
    const char* back;  // the back layer afterwards
  } cases[] = {
      {"r", {{"rail", 1}}, true, "", ""},
      {"c", {{"rail", 2}, {"bolt", 1}, {"plank", 0}}, true, "", ""},
      {"j", {{"plank", 1}}, true, "", ""},  // no item is the rail: the back wall is collected
      {"p", {{"plank", 1}}, true, "", ""},
      {".", {}, false, "", "stone"},  // a back wall without "collect_rail"
      {" ", {}, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    enter(rails({c.row, "#"}));
    // Clears what the earlier case gave, so the counts below are this case's alone.
    for (const char* id : {"rail", "bolt", "plank"}) player->inventory->addItems(ItemInfo::_get(rt::String(id)), -held(id));
    mining::ui::ItemPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::ItemPopup>>>();
    auto bar = item("<item id='rail_bar'><action id='collect_rail'/></item>");
    // The result is false even when something was collected, and the tool is still held
    // afterwards.
    EXPECT_FALSE(use(bar));
    EXPECT_EQ(held("rail_bar"), 1);
    for (const auto& [id, count] : c.given) EXPECT_EQ(held(id), count) << id;
    EXPECT_EQ(mining::ui::ItemPopup::shown->length() > 0, c.shown);
    EXPECT_EQ(rail(0, 0), c.ore);
    EXPECT_EQ(rail(0, 0, Area::BACK_LAYER), c.back);
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: no_such_item"));
}

TEST_F(ActionRailsTest, ARailWithoutItemOrRailWallIsGoneAndNothingIsGiven) {
  enter(rails({"j", "#"}));
  // Drops the dig entries, so the plank wall no longer counts as rail-like and there is nothing to
  // fall back on.
  mining::world::Area::dig_map = nullptr;
  auto bar = item("<item id='rail_bar'><action id='collect_rail'/></item>");
  EXPECT_FALSE(use(bar));
  // The rail is removed although nothing is given for it, while the wall behind it stays.
  EXPECT_EQ(rail(0, 0), "");
  EXPECT_EQ(rail(0, 0, Area::BACK_LAYER), "plank_wall");
  EXPECT_EQ(mining::ui::ItemPopup::shown->length(), 0);
}

TEST_F(ActionRailsTest, TheCoreRailIsLaidTwiceIntoACrossingThatGivesBothRailsBack) {
  auto loaders = rt::make<rt::DynStringMap>();
  // The loaders must be filled before the core file is read, as they are what it is loaded with.
  mining::Main::addActionEntries(loaders);
  minetest::loadCoreDefs(loaders, "action_items.xml");
  enter(rails({" ", "#"}));
  auto railItem = ItemInfo::_get(rt::String("rail"));
  ASSERT_TRUE(railItem);
  player->inventory->addItems(railItem, 2);
  EXPECT_TRUE(use(railItem));
  // The second use meets the rail laid by the first and joins it into a crossing, which spends the
  // second rail too.
  EXPECT_TRUE(use(railItem));
  EXPECT_EQ(rail(0, 0), "rail_cross");
  EXPECT_EQ(held("rail"), 0);
  // No bar is held yet, so use() adds one first. The false is the normal result of collecting.
  EXPECT_FALSE(use(ItemInfo::_get(rt::String("rail_bar"))));
  EXPECT_EQ(rail(0, 0), "");
  // Laying two and collecting once comes out even: the crossing returns both rails, not one.
  EXPECT_EQ(held("rail"), 2);
}

}  // namespace
