// The rows of the farm window: product rows (the yield text, the ripeness
// bar outside the dimmed content, the harvest-all row that follows nothing)
// and crop slot rows (label and product layout, the level bar, animal rows
// with their icon and name), each following its model once however often it
// joins the stage, and reporting clicks and hovers to its handler.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/item/Animal.hpp"
#include "mining/item/CompositeFarmItem.hpp"
#include "mining/item/CompositeFarmItems.hpp"
#include "mining/item/Item.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/support/FarmFixture.hpp"
#include "mining/ui/AnimalButton.hpp"
#include "mining/ui/CompositeFarmItemRenderer.hpp"
#include "mining/ui/CompositeFarmItemRendererListButton.hpp"
#include "mining/ui/CropSlotRenderer.hpp"
#include "mining/ui/CropSlotRendererListButton.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "tiles/Tile.hpp"

using farmtest::TestPen;
using mining::item::CompositeFarmItem;
using mining::item::CompositeFarmItems;
using mining::item::CropSlot;
namespace pr = mining::ui::_CompositeFarmItemRenderer;
namespace sr = mining::ui::_CropSlotRenderer;

namespace {

// Builds farm window rows through their renderers, puts them on the game's stage and checks what
// they draw and report. The recorder stands in as the handler of clicks and hovers and keeps them
// as strings in call order, so one vector comparison checks both the calls and their sequence. The
// fixture puts rows on the stage through one helper and takes the remaining ones off before the
// base teardown. Each test then changes the model behind a row (growth, percent) and reads the
// row's sprites again, since a row is expected to follow its model without being rebuilt.
class FarmRowsRecorder : public rt::Object, public controls::ItemHandler {
 public:
  void onSelect(const rt::Dynamic& item) override { calls.push_back("select " + name(item)); }
  void onHover(const rt::Dynamic& item) override { calls.push_back("hover " + name(item)); }
  bool isEnabled(const rt::Dynamic&) override { return true; }
  // Reduces an item to whether it is null: enough to tell a hover's start from its end on rows
  // that carry an item, but not which item was passed.
  static std::string name(const rt::Dynamic& item) { return item.isNull() ? "null" : "item"; }
  std::vector<std::string> calls;
};

// Looks at direct children only and keeps their display order, so the caller must pass the
// container that holds the texts. A null container gives an empty list.
std::vector<rt::Ref<orvexfl::TextSprite>> textsIn(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
  std::vector<rt::Ref<orvexfl::TextSprite>> out;
  for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
    if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i))) out.push_back(t);
  return out;
}

// A missing sprite or text reads as an empty string, so a wrong row fails its comparison instead
// of crashing the test.
std::string shown(const rt::Ref<orvexfl::TextSprite>& t) {
  return t && t->text ? t->text->get().toString().std() : std::string();
}

class FarmRowsTest : public farmtest::FarmFixture {
 protected:
  void SetUp() override {
    FarmFixture::SetUp();
    handler = rt::make<FarmRowsRecorder>();
  }
  // Undoes the setup in reverse: the rows leave the stage while the app and the models they listen
  // to still exist, and the base fixture goes last.
  void TearDown() override {
    // Some tests take a row off the stage themselves to count its listeners, so a row here may
    // have no parent.
    for (const auto& row : staged)
      if (row->get_parent()) row->get_parent()->removeChild(row);
    staged.clear();
    handler = nullptr;
    FarmFixture::TearDown();
  }
  // Joining the stage is what makes a row listen to its model, so tests of later updates need it.
  // The row comes back with its own type, which lets the caller read its fields directly.
  template <class T>
  rt::Ref<T> stage(const rt::Ref<T>& row) {
    app->container->addDisplay(row, 2);
    staged.push_back(row);
    return row;
  }
  rt::Ref<FarmRowsRecorder> handler;
  std::vector<rt::Ref<platform::display::DisplayObject>> staged;
};

TEST_F(FarmRowsTest, TheHarvestAllRowShowsItsTextAndFollowsNothing) {
  mining::ui::CompositeFarmItemRenderer renderer(handler);
  EXPECT_EQ(renderer.getWidth(), 90);
  EXPECT_EQ(renderer.getHeight(rt::Dynamic()), 16);  // a product's icon is a tile high
  auto row = stage(rt::as<pr::ListButton>(renderer.create(rt::Dynamic(), 0, 0)));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->progress);
  EXPECT_FALSE(row->count);
  EXPECT_EQ(textsIn(row).size(), 1u);
  row->onHover(true);
  row->onHover(false);
  EXPECT_TRUE(row->onClick());
  // This row's item is null, so hovering on and off record the same string; the crop row's test
  // tells the two apart.
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover null", "hover null", "select null"}));
}

TEST_F(FarmRowsTest, AProductRowShowsTheYieldAndRipenessOfItsGroup) {
  crop("<crop id='mixed'><farmable item='wheat' time='1' min='1' max='3'/>"
       "<farmable item='wheat' time='1' min='2' max='2'/></crop>");
  crop("<crop id='four'><farmable item='egg' time='1' min='4' max='4'/></crop>");
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("mixed"));
  p->grow(cropInfo("four"));
  auto set = rt::make<CompositeFarmItems>(rt::Ref<rt::Object>(p));
  set->init();
  mining::ui::CompositeFarmItemRenderer renderer(handler);
  // Both wheat products of "mixed" fall into this one group, keyed by the item's id.
  rt::Ref<CompositeFarmItem> wheat = set->items->get(rt::String("wheat"));
  auto row = stage(rt::as<pr::ListButton>(renderer.create(rt::Dynamic(wheat), 0, 13)));
  auto eggs = stage(rt::as<pr::ListButton>(renderer.create(rt::Dynamic(set->items->get(rt::String("egg"))), 0, 26)));
  // The group adds up its products' ranges: minimum 1 + 2 = 3, maximum 3 + 2 = 5.
  EXPECT_EQ(row->count->get().toString().std(), "3-5");
  // Equal ends of the range print as a single number.
  EXPECT_EQ(eggs->count->get().toString().std(), "4");
  // Nothing ripe: the content is dimmed, the bar (on the button) is not.
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_EQ(row->progress->get_parent().get(), row.get());
  EXPECT_EQ(row->progress->get_alpha(), 1);
  // Two pixels above the bottom of the 16-pixel row.
  EXPECT_EQ(row->progress->get_y(), 14);
  // Shown even with nothing grown yet: this bar hides when everything is ripe, whereas a crop
  // slot's level bar hides at 0.
  EXPECT_TRUE(row->progress->get_visible());
  // Half grown: half a bar; all ripe: no bar and full opacity.
  for (int32_t k = 0; k < 2; ++k) p->own[0]->items->get(k)->growth = 100;
  // The loop above writes growth directly, which tells nobody; this call recomputes the group's
  // percentage and lets the row redraw. Growth counts down from 200 to 0 for one unit of time, so
  // 100 left in both products gives 0.5.
  wheat->updatePercent();
  EXPECT_DOUBLE_EQ(row->progress->progress->get_scaleX(), 0.5);
  ripen(p->own[0]);
  wheat->updatePercent();
  EXPECT_FALSE(row->progress->get_visible());
  EXPECT_EQ(row->text->get_alpha(), 1);
  // Inside a batch the row redraws once, when the batch ends.
  {
    // Batches nest: the end of the inner one must not redraw while this one is still open. The row
    // starts out ripe with its bar hidden, so a bar that shows too early would reveal a premature
    // redraw.
    pr::ListButton::Batch outer;
    {
      pr::ListButton::Batch inner;
      for (int32_t k = 0; k < 2; ++k) p->own[0]->items->get(k)->growth = 100;
      wheat->updatePercent();
      wheat->updatePercent();
    }
    EXPECT_FALSE(row->progress->get_visible());
  }
  EXPECT_TRUE(row->progress->get_visible());
  // Ripe again, so that the harvest has something to collect and the bar is hidden beforehand; its
  // return can then only come from the harvest.
  ripen(p->own[0]);
  wheat->updatePercent();
  // A harvest restarts growth: the bar comes back.
  random.queue({0, 0});
  wheat->collect(me);
  EXPECT_TRUE(row->progress->get_visible());
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  // Joining the stage twice still listens once.
  const int listeners = wheat->listenerCount(CompositeFarmItem::UPDATE_PERCENT);
  const int cropListeners = wheat->listenerCount(CompositeFarmItem::UPDATE_CROP);
  // Runs the joining step a second time without leaving the stage first. The counts are compared
  // with those taken before, as the group may have listeners besides this row.
  row->init(nullptr);
  EXPECT_EQ(wheat->listenerCount(CompositeFarmItem::UPDATE_PERCENT), listeners);
  EXPECT_EQ(wheat->listenerCount(CompositeFarmItem::UPDATE_CROP), cropListeners);
  row->get_parent()->removeChild(row);
  EXPECT_EQ(wheat->listenerCount(CompositeFarmItem::UPDATE_PERCENT), listeners - 1);
  EXPECT_EQ(wheat->listenerCount(CompositeFarmItem::UPDATE_CROP), cropListeners - 1);
  set->destroy();
}

TEST_F(FarmRowsTest, ACropRowLaysOutItsLabelProductsAndLevelBar) {
  crop("<crop id='pair'><farmable item='wheat' time='1' min='2' max='2'/>"
       "<farmable item='berry' time='1' min='1' max='3'/></crop>");
  // The unknown item comes first on purpose: if it still took up a column, the egg after it would
  // be pushed to the second one.
  crop("<crop id='lost'><farmable item='nothing_here' time='1'/><farmable item='egg' time='1'/></crop>");
  rt::Ref<TestPen> p = pen();
  p->grow(cropInfo("pair"));
  p->grow(cropInfo("lost"));
  mining::ui::CropSlotRenderer renderer(handler);
  const double h = mining::ui::CropSlotRenderer::lineHeight();
  ASSERT_GT(h, 0);
  EXPECT_EQ(renderer.getWidth(), 104);
  // The products line under the slot's (an animal's) tile-high icon.
  const double top = std::max(h, static_cast<double>(tiles::Tile::SIZE));
  EXPECT_EQ(renderer.getHeight(rt::Dynamic()), top + h);
  auto row = stage(rt::as<sr::ListButton>(renderer.create(rt::Dynamic(p->own[0]), 0, 0)));
  ASSERT_TRUE(row);
  // The renderer chooses the row's type from the slot: a crop's slot gets the plain row, an
  // animal's the AnimalButton.
  EXPECT_FALSE(rt::as<mining::ui::AnimalButton>(row));
  EXPECT_FALSE(row->icon);
  EXPECT_EQ(row->_text->get_x(), 2);
  // A quarter of the line height, rounded to the nearest pixel: a height of 10 gives floor(2.5 +
  // 0.5) = 3.
  EXPECT_EQ(row->_text->get_y(), std::floor(h * 0.25 + 0.5));
  EXPECT_EQ(row->progress->get_y(), top + h - 2);
  // Products: wheat's icon at 6 with "2" after it, berry's at 38 with "1-3".
  std::vector<std::string> counts;
  std::vector<double> xs;
  for (const auto& t : textsIn(row->text))
    if (t != row->_text) {
      counts.push_back(shown(t));
      xs.push_back(t->get_x());
      EXPECT_EQ(t->get_y(), top);
    }
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "1-3"}));
  // Each count starts one tile to the right of its icon, and the columns are 32 apart: with
  // 16-pixel tiles, 22 and 54.
  EXPECT_EQ(xs, (std::vector<double>{6.0 + tiles::Tile::SIZE, 38.0 + tiles::Tile::SIZE}));
  // A product naming no item takes no room.
  auto lost = stage(rt::as<sr::ListButton>(renderer.create(rt::Dynamic(p->own[1]), 0, top + h)));
  std::vector<double> lostXs;
  for (const auto& t : textsIn(lost->text))
    if (t != lost->_text) lostXs.push_back(t->get_x());
  // The egg sits in the first column, at 6 and not 38.
  EXPECT_EQ(lostXs, (std::vector<double>{6.0 + tiles::Tile::SIZE}));
  // The level bar: hidden at 0, half at 5000, hidden again at 0.
  EXPECT_FALSE(row->progress->get_visible());
  p->own[0]->setPercent(5000);
  EXPECT_TRUE(row->progress->get_visible());
  // The level runs to 10000, so 5000 scales the bar to one half.
  EXPECT_DOUBLE_EQ(row->progress->progress->get_scaleX(), 0.5);
  p->own[0]->setPercent(0);
  EXPECT_FALSE(row->progress->get_visible());
  // Clicks and hovers go to the handler with the slot.
  row->onHover(true);
  row->onHover(false);
  row->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover item", "hover null", "select item"}));
  // Joining twice listens once; leaving listens no more.
  const int before = p->own[0]->listenerCount(rt::Atom("update_crop"));
  row->init(nullptr);
  EXPECT_EQ(p->own[0]->listenerCount(rt::Atom("update_crop")), before);
  row->get_parent()->removeChild(row);
  EXPECT_EQ(p->own[0]->listenerCount(rt::Atom("update_crop")), before - 1);
}

TEST_F(FarmRowsTest, AnAnimalRowShowsTheAnimalAndHidesAFullBar) {
  for (const char* text : {"<item id='calf' type='none' durability='10'/>"})
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view(text)));
  mining::item::CropInfo::loadCrop(model_test::view("<animal id='calf'><farmable item='egg' time='2'/></animal>"),
                                   true);
  auto info = objects_test::structureInfo(
      "<structure id='byre' type='pen' animals='2' width='48' height='32'><animal id='calf'/></structure>");
  auto pen = rt::cast<mining::structure::Pen>(info->create(0, 0));
  rt::Ref<mining::item::Animal> full = pen->getAnimal(0), empty = pen->getAnimal(1);
  full->setItem(rt::make<mining::item::Item>(item("calf"), 0, rt::String()));
  // The hidden bar checked below depends on the animal starting full, so the test stops here if it
  // doesn't.
  ASSERT_EQ(full->percent, full->getMaxPercent());
  mining::ui::CropSlotRenderer renderer(handler);
  auto row = stage(rt::as<mining::ui::AnimalButton>(renderer.create(rt::Dynamic(full), 0, 0)));
  auto none = stage(rt::as<mining::ui::AnimalButton>(renderer.create(rt::Dynamic(empty), 0, 20)));
  ASSERT_TRUE(row);
  ASSERT_TRUE(none);
  EXPECT_TRUE(row->icon);
  EXPECT_EQ(row->icon->get_x(), 2);
  EXPECT_EQ(row->_text->get_x(), tiles::Tile::SIZE + 3);
  // Compares pointers: the label holds the item's own name object, not merely an equal text.
  EXPECT_EQ(row->_text->text.get(), static_cast<rt::Object*>(full->getItem()->name.get()));
  EXPECT_FALSE(row->progress->get_visible());
  // One step below full and back sends the row through its update, so the hidden bar checked next
  // is the result of following the animal and not just of how the row was built.
  full->setPercent(full->getMaxPercent() - 1);
  full->setPercent(full->getMaxPercent());
  EXPECT_FALSE(row->progress->get_visible());
  full->setPercent(5);
  EXPECT_TRUE(row->progress->get_visible());
  // An empty slot: the "empty" text, no icon, no products.
  EXPECT_FALSE(none->icon);
  EXPECT_EQ(none->_text->get_x(), 2);
  // The single text is the label itself, so no product count was added.
  EXPECT_EQ(textsIn(none->text).size(), 1u);
}

}  // namespace
