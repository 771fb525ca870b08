// Placed storehouses: the label and its events, the open/close look that
// follows the content, the window with its rename and collect buttons, the
// weight, and the record at both sides of the label's version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlacedObjects.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/world/StorehouseObject.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Event.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

using mining::world::StorehouseObject;

class StorehouseObjectTest : public placementtest::PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    for (const char* id : {"single", "chest.open", "chest.close"})
      tiles::TileAnimation::setAnimation(rt::String(id), model_test::element("<animation count='2' length='4'/>"));
    gem = playertest::defineItem("<item id='gem' weight='3'/>");
    mining::ui::TransferInventory::opened = rt::make<rt::Array<rt::Ref<mining::ui::TransferInventory>>>();
    mining::ui::TextInput::opened = rt::make<rt::Array<rt::Ref<mining::ui::TextInput>>>();
    mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  }
  void TearDown() override {
    mining::ui::TransferInventory::opened = nullptr;
    mining::ui::TextInput::opened = nullptr;
    mining::world::ItemObject::collected = nullptr;
    PlacementFixture::TearDown();
  }
  rt::Ref<StorehouseObject> chest(const std::string& attrs = "") {
    return placed_objects::make<StorehouseObject>(
        placed_objects::definition("<item id='chest' weight='2.7' " + attrs + "/>", "storehouse"), 32, 0);
  }
  // Counts the "change_label" events of `o` from now on.
  static std::shared_ptr<int> labelEvents(const rt::Ref<StorehouseObject>& o) {
    auto count = std::make_shared<int>(0);
    o->addEventListener(mining::world::Object::CHANGE_LABEL, rt::nativeFunction([count](rt::Args) {
                          ++*count;
                          return rt::Dynamic();
                        }));
    return count;
  }
  static rt::String animationOf(const rt::Ref<StorehouseObject>& o) {
    auto r = rt::as<tiles::render::TileAnimationRenderer>(o->getRenderer());
    return r ? r->animation : rt::String();
  }

  rt::Ref<mining::item::ItemInfo> gem;
};

TEST_F(StorehouseObjectTest, LabelChangesAreAnnouncedOnce) {
  auto o = chest();
  auto events = labelEvents(o);
  struct Step {
    const char* value;  // nullptr: null
    int events;         // total so far
  };
  const Step steps[] = {{nullptr, 0}, {"Ore", 1}, {"Ore", 1}, {"", 2}, {"", 2}, {nullptr, 3}, {"Tools", 4}};
  for (const Step& s : steps) {
    const rt::String v = s.value ? rt::String(s.value) : rt::String();
    EXPECT_EQ(o->set_label(v).isNull(), !s.value);
    EXPECT_EQ(*events, s.events) << (s.value ? s.value : "null");
  }
  o->setLabel(rt::String("Gems"));
  EXPECT_EQ(o->getLabel().std(), "Gems");
  EXPECT_EQ(*events, 5);
  EXPECT_TRUE(mining::world::ILabelled::of(o));
}

TEST_F(StorehouseObjectTest, RenamingToNothingClearsTheLabelAndTheMessage) {
  auto o = chest();
  auto events = labelEvents(o);
  o->onRename(rt::String("Spare parts"));
  EXPECT_EQ(o->label.std(), "Spare parts");
  EXPECT_TRUE(o->messageTooltip);
  o->onRename(rt::String(""));
  EXPECT_TRUE(o->label.isNull());
  EXPECT_FALSE(o->messageTooltip);
  EXPECT_EQ(*events, 2);
  o->onRename(rt::String(""));  // nothing was set: nothing announced
  EXPECT_EQ(*events, 2);
  // The prompt's limit of 20 characters holds whatever the prompt let through.
  o->onRename(rt::String("a label far longer than twenty"));
  EXPECT_EQ(o->label.length(), 20);
  // Hovering shows the label; leaving hides it.
  o->onOut(player);
  EXPECT_FALSE(o->messageTooltip);
  o->onOver(player);
  EXPECT_TRUE(o->messageTooltip);
}

TEST_F(StorehouseObjectTest, TheLookFollowsTheContent) {
  auto o = chest();
  EXPECT_TRUE(o->opened);
  EXPECT_EQ(animationOf(o).std(), "chest.open");
  auto r = rt::as<tiles::render::PlayAnimation>(o->renderer);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->loop);
  o->inventory->addItems(gem, 2);
  EXPECT_FALSE(o->opened);
  EXPECT_EQ(animationOf(o).std(), "chest.close");
  o->inventory->addItems(gem, -1);
  EXPECT_EQ(animationOf(o).std(), "chest.close");
  o->inventory->addItems(gem, -1);
  EXPECT_TRUE(o->opened);
  EXPECT_EQ(animationOf(o).std(), "chest.open");
  // openAnim="false" switches the look off; any other value keeps it.
  struct Case {
    const char* attrs;
    bool follows;
  };
  for (const Case& c : {Case{"openAnim='false'", false}, Case{"openAnim='no'", true}, Case{"", true}}) {
    SCOPED_TRACE(c.attrs);
    auto other = chest(c.attrs);
    const rt::String before = animationOf(other);
    other->inventory->addItems(gem, 1);
    EXPECT_EQ(other->opened, !c.follows);
    EXPECT_EQ(animationOf(other) != before, c.follows);
  }
}

TEST_F(StorehouseObjectTest, TheWindowTransfersBetweenPlayerAndStorehouseAndCollectsEverything) {
  auto o = chest();
  EXPECT_TRUE(o->isBack());
  EXPECT_EQ(o->getWatchInventory().object(), o->inventory.get());
  o->inventory->addItems(gem, 3);
  o->inventory->addItems(gem, 1, 0, rt::String("Shiny"));
  o->doOperate(player);
  auto& windows = mining::ui::TransferInventory::opened;
  ASSERT_EQ(windows->length(), 1);
  auto w = windows->get(0);
  EXPECT_EQ(w->fromInventory().get(), player->inventory.get());
  EXPECT_EQ(w->toInventory().get(), o->inventory.get());
  EXPECT_EQ(mining::ui::TransferInventory::labelText(w->fromLabel).get(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("inventory")).get());
  ASSERT_TRUE(w->fromWeight);
  EXPECT_EQ(w->fromWeight->capacity.get(), player->capacity.get());
  // The rename button comes first among the window's children, then the collect button.
  ASSERT_GE(w->get_numChildren(), 2);
  auto rename = rt::as<mining::ui::TextButton>(w->getChildAt(0));
  ASSERT_TRUE(rename);
  EXPECT_EQ(rename->getLabel().get(), orvex::common::Lang::getText(rt::String("actions"), rt::String("rename")).get());
  auto collect = rt::as<mining::ui::TextButton>(w->getChildAt(1));
  ASSERT_TRUE(collect);
  EXPECT_DOUBLE_EQ(collect->get_x(), rename->get_x() + 60);  // side by side
  EXPECT_DOUBLE_EQ(collect->get_y(), rename->get_y());
  // Renaming opens the prompt with the current label.
  o->set_label(rt::String("Box"));
  rename->press();
  ASSERT_EQ(mining::ui::TextInput::opened->length(), 1);
  auto prompt = mining::ui::TextInput::opened->get(0);
  EXPECT_EQ(prompt->value().std(), "Box");
  prompt->confirm(rt::String("Gems"));
  EXPECT_EQ(o->label.std(), "Gems");
  // Collecting moves every stack, the named one too, and opens a fresh window.
  for (int i = 0; i < 12; ++i) w->advanceFrame(1);  // slid in: a window closes once it stands
  collect->press();
  for (int i = 0; i < 30 && w->get_parent(); ++i) w->advanceFrame(1);  // then it slides out
  EXPECT_EQ(player->inventory->getItemCount(gem), 4);
  EXPECT_EQ(player->inventory->getItemValueCount(gem, 0, rt::String("Shiny")), 1);
  EXPECT_FALSE(o->inventory->hasItem());
  EXPECT_TRUE(o->opened);
  EXPECT_EQ(windows->length(), 2);
}

TEST_F(StorehouseObjectTest, TheWeightGrowsWithTheContent) {
  auto o = chest();
  EXPECT_EQ(o->getWeight().toInt(), 2);
  o->inventory->addItems(gem, 2);
  EXPECT_EQ(o->getWeight().toInt(), 2 + 6);
  EXPECT_TRUE(o->getAction(player).as<orvex::common::mutables::Mutable>());
}

TEST_F(StorehouseObjectTest, TheRecordCarriesTheLabelFromVersion74) {
  // Test-side record: u16 health, the inventory (id, stack record ..., 0xFFFF), the label.
  auto record = [](bool withLabel, const char* label, int cutAfter = -1) {
    model_test::RecordWriter w;
    w.u16(0);
    w.end();  // an empty inventory
    if (withLabel) {
      if (label)
        w.name(label);
      else
        w.u16(0xFFFF);
    }
    std::vector<uint8_t> bytes = w.bytes;
    if (cutAfter >= 0) bytes.erase(bytes.end() - cutAfter, bytes.end());
    auto b = rt::io::Bytes::alloc(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) b->set(static_cast<int32_t>(i), bytes[i]);
    return rt::make<rt::io::BytesInput>(b);
  };
  struct Case {
    bool withLabel;
    const char* label;
    int version;
    int cut;
    const char* expected;  // nullptr: null
  };
  const Case cases[] = {
      {true, "Ore", 74, -1, "Ore"},   {true, nullptr, 80, -1, nullptr},
      {false, nullptr, 73, -1, nullptr},  // older saves have no label
      {true, "Ore", 74, 2, nullptr},  // a truncated label is dropped, the rest kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto o = chest();
    if (c.withLabel) o->set_label(rt::String("old"));  // replaced by what the record holds
    o->read(record(c.withLabel, c.label, c.cut), c.version);
    EXPECT_EQ(o->label.isNull(), c.expected == nullptr);
    if (c.expected) {
      EXPECT_EQ(o->label.std(), c.expected);
    }
  }
  // Round trip with content and label.
  auto o = chest();
  o->inventory->addItems(gem, 5);
  o->set_label(rt::String("Stash"));
  auto out = rt::make<rt::io::BytesOutput>();
  o->write(out);
  auto back = chest();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 80);
  EXPECT_EQ(back->inventory->getItemCount(gem), 5);
  EXPECT_EQ(back->label.std(), "Stash");
  EXPECT_FALSE(back->opened);  // reading the inventory brings the look in line
}

}  // namespace
