// Value rows and icon cells of held items: sizes with and without a
// caption, what a row shows for a held item and for nothing, following the
// holder's "updated" only while on stage (and once however often it joins),
// a holder that announces nothing drawn once, the icon at half size on its
// row (below the caption) and in the middle of its cell, and the click, hover
// and enabled forwarding to the handler (a disabled row still forwards
// clicks).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/Icon.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/ItemValueRenderer.hpp"
#include "mining/ui/ItemValueRendererIconButton.hpp"
#include "mining/ui/ItemValueRendererListButton.hpp"
#include "mining/ui/support/WidgetText.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::item::ItemInfo;
using mining::structure::Slot;
using mining::ui::Icon;
using mining::ui::ItemRenderer;
using mining::ui::ItemValueRenderer;
namespace iv = mining::ui::_ItemValueRenderer;

// Records what the rows report; answers isEnabled with `enabled`.
class Recorder : public rt::Object, public controls::ItemHandler {
 public:
  void onSelect(const rt::Dynamic& item) override { calls.push_back("select " + name(item)); }
  void onHover(const rt::Dynamic& item) override { calls.push_back("hover " + name(item)); }
  bool isEnabled(const rt::Dynamic&) override { return enabled; }
  static std::string name(const rt::Dynamic& item) { return item.isNull() ? "null" : "item"; }
  std::vector<std::string> calls;
  bool enabled = true;
};

// Every text drawn inside a sprite, depth first.
void texts(const rt::Ref<platform::display::DisplayObject>& d, std::vector<std::string>& out) {
  if (auto t = rt::as<orvexfl::TextSprite>(d)) {
    out.push_back(t->text ? t->text->get().toString().std() : "");
    return;
  }
  if (auto c = rt::as<platform::display::DisplayObjectContainer>(d))
    for (int32_t i = 0; i < c->get_numChildren(); ++i) texts(c->getChildAt(i), out);
}
std::vector<std::string> texts(const rt::Ref<platform::display::DisplayObject>& d) {
  std::vector<std::string> out;
  texts(d, out);
  return out;
}

class ItemValueRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    for (const char* xml : {"<item id='gem' name='Gem'/>", "<item id='ore' name='Ore'/>"})
      ItemInfo::add(ItemInfo::create(model_test::view(xml)));
    player = local();
    handler = rt::make<Recorder>();
  }
  void TearDown() override {
    handler = nullptr;
    player = nullptr;
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // One item of the definition, named after it.
  static rt::Ref<mining::item::Item> itemOf(const char* id) {
    return rt::make<mining::item::Item>(def(id), 0, rt::String(id));
  }
  // A slot holding one item of the definition (none for null).
  static rt::Ref<Slot> slotOf(const char* id) {
    auto s = rt::make<Slot>();
    if (id) s->putItem(itemOf(id));
    return s;
  }
  // What ItemRenderer draws for one item of the definition.
  static std::vector<std::string> drawn(const char* id) {
    auto s = rt::make<platform::display::Sprite>();
    ItemRenderer::addItem(s, rt::Dynamic(itemOf(id)), 1, 0);
    return texts(s);
  }
  static std::string none() { return orvex::common::Lang::getText("common", "none")->get().toString().std(); }
  static void onStage(const rt::Ref<platform::display::DisplayObject>& d) {
    orvexfl::Application::instance->container->addDisplay(d, 2);
  }

  std::optional<model_test::PlainButtonLooks> looks_;
  rt::Ref<mining::Player> player;
  rt::Ref<Recorder> handler;
};

TEST_F(ItemValueRendererTest, SizesFollowTheCaptionAndCellsAreFixed) {
  struct Case {
    bool caption;
    double width, height, contentY;
  } cases[] = {{true, 90, ItemValueRenderer::CAPTION_HEIGHT, 5}, {false, 60, ItemRenderer::lineHeight(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto r = rt::make<ItemValueRenderer>(handler, c.caption ? widgettest::text("Enchant") : nullptr, c.width);
    EXPECT_EQ(r->getWidth(), c.width);
    EXPECT_EQ(r->getHeight(rt::Dynamic()), c.height);
    auto row = rt::as<iv::ListButton>(r->create(rt::Dynamic(slotOf(nullptr)), 3, 7));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->get_x(), 3);
    EXPECT_EQ(row->get_y(), 7);
    EXPECT_EQ(row->getPos()->width, c.width);
    EXPECT_EQ(row->getPos()->height, c.height);
    onStage(row);
    ASSERT_EQ(row->text->get_numChildren(), 1);
    EXPECT_EQ(row->text->getChildAt(0)->get_y(), c.contentY);
    orvexfl::OrvexFL::remove(row);
  }
  auto icon = rt::make<Icon>(handler);
  for (const rt::Dynamic& item : {rt::Dynamic(), rt::Dynamic(slotOf("gem"))}) {
    EXPECT_EQ(icon->getWidth(), 18);
    EXPECT_EQ(icon->getHeight(item), 12);
  }
  auto cell = rt::as<iv::IconButton>(icon->create(rt::Dynamic(slotOf(nullptr)), 0, 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->getPos()->width, 18);
  EXPECT_EQ(cell->getPos()->height, 12);
  onStage(cell);
  EXPECT_EQ(cell->text->get_numChildren(), 0);
}

TEST_F(ItemValueRendererTest, RowsShowTheHeldItemOrNoneAndFollowTheSlotOnlyOnStage) {
  ASSERT_FALSE(drawn("gem").empty());
  ASSERT_NE(drawn("gem"), drawn("ore"));
  auto r = rt::make<ItemValueRenderer>(handler, widgettest::text("Enchant"), 90);
  rt::Ref<Slot> slot = slotOf(nullptr);
  auto row = rt::as<iv::ListButton>(r->create(rt::Dynamic(slot), 0, 0));
  auto cell = rt::as<iv::IconButton>(rt::make<Icon>(handler)->create(rt::Dynamic(slot), 0, 0));
  EXPECT_EQ(texts(row->text), std::vector<std::string>{});  // nothing drawn before the stage
  EXPECT_EQ(texts(row), std::vector<std::string>{"Enchant"});
  onStage(row);
  onStage(cell);
  EXPECT_EQ(texts(row->text), std::vector<std::string>{none()});
  EXPECT_EQ(cell->text->get_numChildren(), 0);

  slot->putItem(itemOf("gem"));
  EXPECT_EQ(texts(row->text), drawn("gem"));
  EXPECT_EQ(cell->text->get_numChildren(), 1);

  // Off the stage the row keeps what it showed; back on it catches up.
  orvexfl::OrvexFL::remove(row);
  slot->putItem(itemOf("ore"));
  EXPECT_EQ(texts(row->text), drawn("gem"));
  onStage(row);
  onStage(row);  // joining twice listens once
  int redraws = 0;
  slot->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++redraws; }));
  slot->putItem(nullptr);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(texts(row->text), std::vector<std::string>{none()});
  EXPECT_EQ(cell->text->get_numChildren(), 0);
}

TEST_F(ItemValueRendererTest, AHolderThatAnnouncesNothingIsDrawnOnce) {
  auto item = itemOf("gem");
  auto value = rt::make<mining::item::InventoryValue>(item);
  auto row = rt::as<iv::ListButton>(rt::make<ItemValueRenderer>(handler, nullptr, 60)->create(rt::Dynamic(value), 0, 0));
  EXPECT_EQ(texts(row->text), drawn("gem"));
  // Without a caption the content starts at the row's top (its icon at half
  // size, centred on the row: see the next test).
  auto icon = row->text->getChildAt(0);
  EXPECT_EQ(icon->get_y(), std::floor((ItemRenderer::lineHeight() - tiles::Tile::SIZE * 0.5) * 0.5));
}

// A row is lower than an icon (15 with a caption, a line without), and so is
// a cell (12): the held item's icon is drawn at half size, centred in its
// tile-wide place, on the band below the caption (the whole row without one),
// and the name beside it stays on the row too; a cell's icon stands in the
// cell's middle.
TEST_F(ItemValueRendererTest, TheIconStandsOnItsRowBelowTheCaption) {
  const double size = tiles::Tile::SIZE, half = size * 0.5, lh = ItemRenderer::lineHeight();
  ASSERT_GT(lh, 0);
  struct Case {
    const char* caption;
    double width;
  } cases[] = {{"Familiar", 125}, {nullptr, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption ? c.caption : "no caption");
    auto r = rt::make<ItemValueRenderer>(handler, c.caption ? widgettest::text(c.caption) : nullptr, c.width);
    auto row = rt::as<iv::ListButton>(
        r->create(rt::Dynamic(rt::make<mining::item::InventoryValue>(itemOf("gem"))), 0, 0));
    ASSERT_TRUE(row);
    const double h = r->getHeight(rt::Dynamic());
    const double top = c.caption ? ItemValueRenderer::CAPTION_OFFSET : 0;
    ASSERT_EQ(row->text->get_numChildren(), 2);
    auto icon = row->text->getChildAt(0);
    ASSERT_FALSE(rt::as<orvexfl::TextSprite>(icon));
    EXPECT_EQ(icon->get_scaleX(), 0.5);
    EXPECT_EQ(icon->get_scaleY(), 0.5);
    EXPECT_EQ(icon->get_x(), 1 + size / 4);
    EXPECT_EQ(icon->get_y(), top + std::floor((h - top - half) * 0.5));
    // Below the half-scale caption's line, above the row's lower edge.
    EXPECT_GE(icon->get_y(), c.caption ? lh * 0.5 : 0);
    EXPECT_LE(icon->get_y() + half, h);
    auto name = rt::as<orvexfl::TextSprite>(row->text->getChildAt(1));
    ASSERT_TRUE(name);
    EXPECT_GE(name->get_y(), top);
    EXPECT_LE(name->get_y() + lh * name->scale, h);
    EXPECT_LE(name->get_x(), 1 + size + 1);
  }
  auto cell = rt::as<iv::IconButton>(rt::make<Icon>(handler)->create(rt::Dynamic(slotOf("gem")), 0, 0));
  ASSERT_TRUE(cell);
  onStage(cell);  // a slot's cell draws on the stage
  ASSERT_EQ(cell->text->get_numChildren(), 1);
  auto icon = cell->text->getChildAt(0);
  EXPECT_EQ(icon->get_scaleY(), 0.5);
  EXPECT_EQ(cell->text->get_x() + icon->get_x(), (Icon::WIDTH - half) / 2);
  EXPECT_EQ(cell->text->get_y() + icon->get_y(), (Icon::HEIGHT - half) / 2);
  orvexfl::OrvexFL::remove(cell);
}

TEST_F(ItemValueRendererTest, ClicksHoversAndTheEnabledLookGoToTheHandler) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    handler->enabled = enabled;
    handler->calls.clear();
    auto row = rt::as<iv::ListButton>(
        rt::make<ItemValueRenderer>(handler, nullptr, 60)->create(rt::Dynamic(slotOf("gem")), 0, 0));
    auto cell = rt::as<iv::IconButton>(rt::make<Icon>(handler)->create(rt::Dynamic(slotOf("gem")), 0, 0));
    for (controls::Button* b : {static_cast<controls::Button*>(row.get()), static_cast<controls::Button*>(cell.get())}) {
      EXPECT_TRUE(b->onClick());
      b->onHover(true);
      EXPECT_TRUE(b->hover->get_visible());
      b->onHover(false);
    }
    EXPECT_EQ(row->text->get_alpha(), enabled ? 1.0 : 0.5);
    EXPECT_EQ(cell->text->get_alpha(), enabled ? 1.0 : 0.5);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"select item", "hover item", "hover null", "select item",
                                                        "hover item", "hover null"}));
  }
}

TEST_F(ItemValueRendererTest, RowsHoldTheirHandlerWeaklyAndLeaveNothingBehind) {
  rt::Ref<Slot> slot = slotOf("gem");
  testsupport::expectNoLiveGrowth([&] {
    auto h = rt::make<Recorder>();
    auto row = rt::make<ItemValueRenderer>(h, widgettest::text("x"), 90)->create(rt::Dynamic(slot), 0, 0);
    auto cell = rt::make<Icon>(h)->create(rt::Dynamic(slot), 0, 0);
    onStage(row);
    onStage(cell);
    slot->dispatchEvent(rt::make<rt::Event>(rt::Atom("updated")));
    orvexfl::OrvexFL::remove(row);
    orvexfl::OrvexFL::remove(cell);
  });
  // A row whose handler is gone ignores the click and looks disabled.
  auto row = rt::as<iv::ListButton>(
      rt::make<ItemValueRenderer>(rt::make<Recorder>(), nullptr, 60)->create(rt::Dynamic(slot), 0, 0));
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(row->text->get_alpha(), 0.5);
}

}  // namespace
