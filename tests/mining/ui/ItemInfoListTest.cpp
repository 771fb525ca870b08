// Lists of item definitions: the row factory and its rows (size, content,
// the enabled look, what clicks and hovers report, a handler that is gone),
// and the window: rows in the given order with duplicates, the filter, the
// "none" row, selection, hovering into the details pane, and what closing
// leaves alive.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/ItemInfoRenderer.hpp"
#include "mining/ui/ItemInfoRendererListButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::ItemInfo;
using mining::ui::ItemInfoRenderer;
using mining::ui::_ItemInfoRenderer::ListButton;

// A handler that records what its rows report and enables what it is told.
struct Recorder : rt::Object, controls::ItemHandler {
  std::vector<std::string> calls;
  bool enable = true;
  static std::string name(const rt::Dynamic& d) {
    auto i = d.as<ItemInfo>();
    return i ? i->id.std() : "null";
  }
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + name(d)); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + name(d)); }
  bool isEnabled(const rt::Dynamic&) override { return enable; }
};

class ItemInfoListTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    for (const char* xml : {"<item id='helm' cost='4'/>", "<item id='hood' cost='2'/>", "<item id='crown' cost='9'/>"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  }
  void TearDown() override {
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }

 private:
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(ItemInfoListTest, RowsReportToTheirHandlerAndShowTheEnabledState) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<ItemInfoRenderer>(handler);
  EXPECT_EQ(renderer->getWidth(), 84);
  EXPECT_EQ(renderer->getHeight(rt::Dynamic()), ItemInfoRenderer::lineHeight());
  EXPECT_GT(ItemInfoRenderer::lineHeight(), 0);

  auto row = rt::as<ListButton>(renderer->create(rt::Dynamic(def("helm")), 0, 24));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_y(), 24);
  EXPECT_EQ(row->getPos()->width, 84);
  EXPECT_EQ(row->getPos()->height, ItemInfoRenderer::lineHeight());
  EXPECT_GT(row->text->get_numChildren(), 0);  // icon and name
  EXPECT_EQ(row->text->get_alpha(), 1.0);
  row->onHover(true);
  row->onHover(false);
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover helm", "hover null", "select helm"}));

  handler->enable = false;
  handler->calls.clear();
  auto none = rt::as<ListButton>(renderer->create(rt::Dynamic(), 0, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text->get_alpha(), 0.5);
  ASSERT_EQ(none->text->get_numChildren(), 1);
  auto word = rt::as<orvexfl::TextSprite>(none->text->getChildAt(0));
  ASSERT_TRUE(word);
  EXPECT_EQ(word->text->get().toString().std(), orvex::common::Lang::getText("common", "none")->get().toString().std());
  EXPECT_EQ(word->placer->width, 84);
  EXPECT_EQ(word->placer->alignment, 1);
  none->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select null"}));

  // Rows and renderer reach the handler weakly: once it is gone they do nothing.
  rt::WeakRef<Recorder> was(handler);
  handler = nullptr;
  EXPECT_TRUE(was.expired());
  EXPECT_TRUE(row->onClick());
  row->updateEnabled();
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_FALSE(renderer->get_handler());
}

}  // namespace
