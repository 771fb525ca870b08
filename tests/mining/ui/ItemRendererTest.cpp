// The item rows and the shared icon-and-name drawing: counts and their
// format, the rules that hide counts, the empty row, enabled state and a
// handler that is gone, the geometry of addItem and addItemCentered, element
// marks, name references, and the star of the player's own rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ListButton.hpp"
#include "mining/ui/StickyButton.hpp"
#include "mining/ui/StickyItemRenderer.hpp"
#include "mining/world/Element.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::ItemRenderer;
using mining::ui::ListButton;
using orvex::common::mutables::Static;

// Drives ItemRenderer through its rows (create, update, click) and its static drawing functions,
// then checks the display children that result. The fixture sends trace output to a static list,
// so tests can assert which messages appear, and clears that list before each test because it
// outlives the fixture. Rows report to an anonymous handler: its isEnabled answers for the empty
// row from noneEnabled, and its onSelect appends to selected. StickyRowTest adds a registered tile
// and watches the star while the player's sticky set changes and rows join or leave the stage.
std::vector<std::string>& traced() {
  static std::vector<std::string> lines;
  return lines;
}
// Replaces the trace function during a test. It is a free function without access to the fixture,
// so it writes to the static list; the source position is dropped.
void capture(const rt::Dynamic& v, const rt::PosInfos&) { traced().push_back(v.toString().std()); }

// An entry with a fixed name and, when asked, a 16-pixel icon.
class Entry : public rt::Object, public mining::item::Iconable {
 public:
  // Keeps the pointer without copying the text, so the name must outlive the entry; the tests pass
  // string literals.
  Entry(const char* name, bool icon) : name(name), icon(icon) {}
  rt::Dynamic getName() override { return rt::Dynamic(rt::make<Static>(rt::Dynamic(rt::String(name)))); }
  // Null stands for "no icon". Otherwise an empty sprite is enough, since the tests read only its
  // position and its place among the children.
  rt::Dynamic createIcon() override {
    if (!icon) return rt::Dynamic();
    auto s = rt::make<platform::display::Sprite>();
    return rt::Dynamic(s);
  }
  // Null unless a test assigns an element, so most entries ask for no mark.
  rt::Dynamic getElement() override { return element; }
  const char* name;
  bool icon;
  rt::Dynamic element;
};

class ItemRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    traced().clear();
    old_ = rt::Trace::setFunction(&capture);
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='ores'/>")));
    // A category that hides counts, against which the items' own showCount is tested.
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='quiet' showCount='false'/>")));
    gem = playertest::defineItem("<item id='gem' type='ores' weight='1'/>");
    handler = rt::make<rt::Anon>();
    // A null argument means the empty row. noneEnabled is read at each call, so a test can change
    // it after the renderer has been made.
    handler->set(rt::Atom("isEnabled"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                   return rt::Dynamic(a[0].isNull() ? noneEnabled : true);
                 })));
    // Null selections are recorded too, which lets a test tell a click on the empty row from no
    // click at all.
    handler->set(rt::Atom("onSelect"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                   selected.push_back(a[0]);
                   return rt::Dynamic();
                 })));
    renderer = rt::make<ItemRenderer>(handler);
  }
  void TearDown() override {
    // Put back the previous function first, or traces from the base teardown and later tests would
    // still land in the list.
    rt::Trace::setFunction(old_);
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<ListButton> row(const rt::Ref<ItemInfo>& item, int32_t count) {
    return rt::as<ListButton>(
        renderer->create(rt::Dynamic(rt::make<ItemParent>(nullptr, item, count, 0, rt::String())), 0, 0));
  }
  // Gives "" for anything that is not a text sprite, so an icon among the children reads as a
  // blank entry rather than failing.
  static std::string textOf(const rt::Ref<platform::display::DisplayObject>& d) {
    auto t = rt::as<orvexfl::TextSprite>(d);
    return t && t->text ? t->text->get().toString().std() : "";
  }

  rt::Ref<ItemInfo> gem;
  rt::Ref<rt::Anon> handler;
  rt::Ref<ItemRenderer> renderer;
  bool noneEnabled = false;
  std::vector<rt::Dynamic> selected;
  rt::TraceFn old_ = nullptr;
};

TEST_F(ItemRendererTest, CountsUseTheLargeNumberFormatAndFollowUpdates) {
  // Below 10000 only whole thousands are shortened: 1000 becomes 1K, but 1500 and 9999 stay in
  // full. From there on 12500 keeps one decimal, while 999499 drops its decimals and does not
  // round up to 1M.
  const std::pair<int32_t, const char*> cases[] = {{999, "999"},       {1000, "1K"},    {1500, "1500"},
                                                   {9999, "9999"},     {10000, "10K"},  {12500, "12.5K"},
                                                   {999499, "999K"},   {1000000, "1M"}};
  for (const auto& [n, shown] : cases) {
    rt::Ref<ListButton> r = row(gem, n);
    ASSERT_TRUE(r && r->count);
    EXPECT_EQ(r->count->get().toString().std(), shown);
  }
  rt::Ref<ListButton> r = row(gem, 1);
  // The same row is reused: update must replace the count text it already shows, here 1 by 3K.
  renderer->update(r, rt::Dynamic(rt::make<ItemParent>(nullptr, gem, 3000, 0, rt::String())));
  EXPECT_EQ(r->count->get().toString().std(), "3K");
  EXPECT_EQ(r->getPos()->width, 84);
  // A row is a line high, but never lower than the item's icon.
  EXPECT_EQ(r->getPos()->height, std::max(ItemRenderer::lineHeight(), 16.0));
}

TEST_F(ItemRendererTest, TheItemOrItsCategoryMayHideTheCount) {
  // The item's own showCount wins over its category: 'c' is of the quiet type yet shows its count,
  // while 'b' says nothing and inherits the hiding.
  struct Case {
    const char* xml;
    bool shown;
  } cases[] = {{"<item id='a' type='ores' showCount='false'/>", false},
               {"<item id='b' type='quiet'/>", false},
               {"<item id='c' type='quiet' showCount='yes'/>", true},
               {"<item id='d' type='ores'/>", true}};
  for (const Case& c : cases) {
    rt::Ref<ListButton> r = row(playertest::defineItem(c.xml), 5);
    EXPECT_EQ(static_cast<bool>(r->count), c.shown) << c.xml;
    // A changed count, 5 to 6, must not bring back a count that was hidden when the row was
    // created.
    renderer->update(r, rt::Dynamic(rt::make<ItemParent>(nullptr, r->item.as<ItemParent>()->item, 6, 0, rt::String())));
    EXPECT_EQ(static_cast<bool>(r->count), c.shown) << c.xml;
  }
}

TEST_F(ItemRendererTest, TheEmptyRowShowsTheNoneEntryOrTextAndAsksTheHandler) {
  // Null data makes the empty row. This renderer has no none entry, yet one child is still drawn,
  // dimmed because noneEnabled is false.
  auto plain = rt::as<ListButton>(renderer->create(rt::Dynamic(), 0, 0));
  EXPECT_FALSE(plain->count);
  EXPECT_EQ(plain->text->get_numChildren(), 1);
  EXPECT_EQ(plain->text->get_alpha(), 0.5);
  // Set before the next row is created, since its alpha is checked without a call to
  // updateEnabled.
  noneEnabled = true;
  auto entry = rt::make<Entry>("Nothing", false);
  auto withEntry = rt::make<ItemRenderer>(handler, nullptr, rt::Dynamic(entry));
  auto r = rt::as<ListButton>(withEntry->create(rt::Dynamic(), 0, 0));
  EXPECT_EQ(textOf(r->text->getChildAt(0)), "Nothing");
  EXPECT_EQ(r->text->get_alpha(), 1);
  r->onClick();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_TRUE(selected[0].isNull());
}

TEST_F(ItemRendererTest, ARowWhoseWindowIsGoneIsDisabledAndSilent) {
  rt::Ref<ListButton> r = row(gem, 1);
  EXPECT_EQ(r->text->get_alpha(), 1);
  // Both the fixture's reference and the renderer's are dropped, so the existing row is left
  // without a handler to ask.
  handler = nullptr;
  renderer->set_handler(nullptr);
  r->updateEnabled();
  EXPECT_EQ(r->text->get_alpha(), 0.5);
  // The click still returns true although nobody receives it.
  EXPECT_TRUE(r->onClick());
  EXPECT_TRUE(selected.empty());
}

TEST_F(ItemRendererTest, AddItemPlacesIconAndNameByScaleAndSmall) {
  const double L = ItemRenderer::lineHeight();
  // The expected heights derive from L; at zero, a lowered name could not be told from one that is
  // not.
  ASSERT_GT(L, 0);
  // The name starts 17 right of x beside an icon and 1 right without one. Small 0 gives half scale
  // beside an icon on a target of scale 1, and full scale in the other cases here. Small 1 and 2
  // both give half scale, but only 2 lowers the name, by a quarter line rounded: for L = 10,
  // floor(2.5 + 0.5) = 3.
  struct Case {
    bool icon;
    double targetScale;
    int32_t small;
    double textX, textY, scale;
  } cases[] = {
      {true, 1, 0, 17 + 3, 5 + std::floor(0.25 * L + 0.5), 0.5},
      {true, 2, 0, 17 + 3, 5, 1},
      {true, 2, 1, 17 + 3, 5, 0.5},
      {false, 1, 2, 1 + 3, 5 + std::floor(0.25 * L + 0.5), 0.5},
      {false, 1, 0, 1 + 3, 5, 1},
  };
  for (const Case& c : cases) {
    auto target = rt::make<platform::display::Sprite>();
    target->set_scaleX(c.targetScale);
    ItemRenderer::addItem(target, rt::Dynamic(rt::make<Entry>("Gem", c.icon)), 3, 5, 0, c.small);
    // The icon is added before the name, so the name is child 1 with an icon and child 0 without.
    ASSERT_EQ(target->get_numChildren(), c.icon ? 2 : 1);
    auto text = rt::as<orvexfl::TextSprite>(target->getChildAt(c.icon ? 1 : 0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->get_x(), c.textX);
    EXPECT_EQ(text->get_y(), c.textY);
    EXPECT_EQ(text->scale, c.scale);
    if (c.icon) {
      EXPECT_EQ(target->getChildAt(0)->get_x(), 3);
      EXPECT_EQ(target->getChildAt(0)->get_y(), 5);
    }
  }
  auto target = rt::make<platform::display::Sprite>();
  // A null entry draws nothing, and a null target in the next call must simply return.
  ItemRenderer::addItem(target, rt::Dynamic(), 0, 0);
  ItemRenderer::addItem(nullptr, rt::Dynamic(rt::make<Entry>("Gem", true)), 0, 0);
  EXPECT_EQ(target->get_numChildren(), 0);
}

TEST_F(ItemRendererTest, AddItemCenteredCentresTheNameInTheWidthAndPutsTheIconBeforeIt) {
  auto target = rt::make<platform::display::Sprite>();
  ItemRenderer::addItemCentered(target, rt::Dynamic(rt::make<Entry>("Gem", true)), 10, 4, 60);
  ASSERT_EQ(target->get_numChildren(), 2);
  // Here the name is child 0 and the icon child 1, the reverse of addItem: the icon's place is
  // derived from the text.
  auto text = rt::as<orvexfl::TextSprite>(target->getChildAt(0));
  ASSERT_TRUE(text && text->bounds);
  EXPECT_EQ(text->get_x(), 18);
  // The bounds are in the text's own unscaled units, so they are scaled before x is added. With
  // bounds starting at 20 and a scale of 0.5, the first glyph is at 18 + 10 = 28 and the icon at
  // 11.
  const double firstGlyph = text->get_x() + text->get_scaleX() * text->bounds->x.toFloat();
  EXPECT_EQ(target->getChildAt(1)->get_x(), firstGlyph - 17);
  EXPECT_EQ(target->getChildAt(1)->get_y(), 4);
}

TEST_F(ItemRendererTest, AnElementMarkNeedsARegisteredTile) {
  auto entry = rt::make<Entry>("Gem", false);
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  // No tile has this name, so only the entry's name is drawn; the mark is left out without a trace
  // message.
  fire->icon = rt::String("no_such_tile");
  entry->element = rt::Dynamic(fire);
  auto target = rt::make<platform::display::Sprite>();
  ItemRenderer::addItem(target, rt::Dynamic(entry), 0, 0);
  EXPECT_EQ(target->get_numChildren(), 1);
  EXPECT_TRUE(traced().empty());
}

TEST_F(ItemRendererTest, FixNameResolvesItemReferencesOnce) {
  auto templates = rt::make<rt::StringMap<rt::Dynamic>>();
  templates->set(rt::String("$a"), rt::Dynamic(rt::String("[item=gem]")));
  templates->set(rt::String("$b"), rt::Dynamic(rt::String("[item=]")));
  templates->set(rt::String("$c"), rt::Dynamic(rt::String("[item=nope]")));
  templates->set(rt::String("$d"), rt::Dynamic(rt::String("plain")));
  auto text = rt::make<orvex::common::mutables::MutableTemplateStatic>(
      rt::make<Static>(rt::Dynamic(rt::String("$a $b $c $d"))), templates);
  // The template values are rewritten in place and the same text object is returned, so the map
  // checked below is the one passed in.
  EXPECT_EQ(ItemRenderer::fixName(text).get(), text.get());
  EXPECT_EQ(templates->get(rt::String("$a")).toString(), gem->getName()->get().toString());
  EXPECT_EQ(templates->get(rt::String("$b")).toString().std(), "");
  EXPECT_EQ(templates->get(rt::String("$c")).toString().std(), "");
  EXPECT_EQ(templates->get(rt::String("$d")).toString().std(), "plain");
  // Both the empty id and the unknown one become "", but only the unknown one is reported.
  ASSERT_EQ(traced().size(), 1u);
  EXPECT_EQ(traced()[0], "No Item found: nope");
  // A text without templates is left alone, even if it looks like a reference.
  auto plain = rt::make<Static>(rt::Dynamic(rt::String("[item=gem]")));
  EXPECT_EQ(ItemRenderer::fixName(plain)->get().toString().std(), "[item=gem]");
}

TEST_F(ItemRendererTest, ARowShowsTheNameAfterTheParameters) {
  // The last argument holds a parameter, then "&", then the name; "Lucky" must appear as a text of
  // its own.
  auto r = rt::as<ListButton>(
      renderer->create(rt::Dynamic(rt::make<ItemParent>(nullptr, gem, 1, 0, rt::String("p=arrow&Lucky"))), 0, 0));
  std::vector<std::string> texts;
  for (int32_t i = 0; i < r->text->get_numChildren(); ++i) texts.push_back(textOf(r->text->getChildAt(i)));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Lucky"), texts.end());
}

// The star of the player's rows, over a "sticky" tile of a 16- or 8-pixel sheet.
class StickyRowTest : public ItemRendererTest {
 protected:
  // Registers the "sticky" tile from a real sheet in the source tree. The sheet is loaded first
  // because the tile refers to it by name. Both tests call this before they make any rows.
  void sticky(const char* sheet, int cell) {
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String(folder + sheet),
                               rt::Xml::parseElement(rt::String("<tilesheet width='" + std::to_string(cell) +
                                                                "' height='" + std::to_string(cell) + "'/>")),
                               rt::String(folder));
    tiles::Tile::setTile(rt::String("sticky"), rt::String(folder),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='sticky' sheet='") + sheet +
                                                          "' x='0' y='0'/>")));
  }
};

TEST_F(StickyRowTest, TheStarFollowsTheStickySetWhileOnTheStage) {
  sticky("hud_tiles.png", 16);
  rt::Ref<mining::Player> p = local();
  auto r = rt::make<mining::ui::StickyItemRenderer>(p, handler);
  // The two gem rows differ only in v, 0 and 4, yet both follow the sticky state of the id "gem".
  auto data = [&](const rt::Ref<ItemInfo>& i, int32_t v) {
    return rt::Dynamic(rt::make<ItemParent>(nullptr, i, 1, v, rt::String()));
  };
  auto a = rt::as<mining::ui::StickyButton>(r->create(data(gem, 0), 0, 0));
  auto b = rt::as<mining::ui::StickyButton>(r->create(data(gem, 4), 0, 0));
  auto none = rt::as<mining::ui::StickyButton>(r->create(rt::Dynamic(), 0, 0));
  ASSERT_TRUE(a && a->star && b && none);
  EXPECT_EQ(a->star->get_scaleX(), 0.5);
  // A 16-pixel tile at half scale is 8 high, so the star sits on the row's lower edge, rounded: a
  // row height of 15.5 gives floor(8) = 8.
  EXPECT_EQ(a->star->get_y(), std::floor(ItemRenderer::rowHeight() - 8 + 0.5));
  auto stage = platform::Lib::stage();
  stage->addChild(a);
  stage->addChild(none);
  EXPECT_FALSE(a->star->get_visible());
  p->setItemSticky(rt::String("gem"), true);
  EXPECT_TRUE(a->star->get_visible());
  EXPECT_FALSE(b->star->get_visible());  // off the stage: not following
  stage->addChild(b);
  EXPECT_TRUE(b->star->get_visible());   // refreshed on arrival
  // The empty row has a star too, but no item that could be sticky, so it stays hidden even on the
  // stage.
  EXPECT_FALSE(none->star->get_visible());
  p->setItemSticky(rt::String("gem"), false);
  EXPECT_FALSE(a->star->get_visible());
  stage->removeChild(a);
  p->setItemSticky(rt::String("gem"), true);
  // Once off the stage, the row keeps its last state, although gem is sticky again.
  EXPECT_FALSE(a->star->get_visible());
  stage->removeChild(b);
  stage->removeChild(none);
}

TEST_F(StickyRowTest, ASmallSheetStarKeepsItsSize) {
  sticky("power_fire.png", 8);
  auto r = rt::make<mining::ui::StickyItemRenderer>(local(), handler);
  auto row = rt::as<mining::ui::StickyButton>(
      r->create(rt::Dynamic(rt::make<ItemParent>(nullptr, gem, 1, 0, rt::String())), 0, 0));
  ASSERT_TRUE(row && row->star);
  // An 8-pixel tile at full scale is as high as a 16-pixel one at half, so the same 8 is
  // subtracted for y.
  EXPECT_EQ(row->star->get_scaleX(), 1);
  EXPECT_EQ(row->star->get_y(), std::floor(ItemRenderer::rowHeight() - 8 + 0.5));
}

}  // namespace
