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
#include "mining/Main.hpp"
#include "mining/ui/ItemInfoList.hpp"
#include "mining/ui/ItemInfoRenderer.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "runtime/CycleCollector.hpp"
#include "mining/ui/ItemInfoRendererListButton.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::ui::ItemInfoRenderer;
using mining::ui::_ItemInfoRenderer::ListButton;

// A handler that records what its rows report and enables what it is told.
struct Recorder : rt::Object, controls::ItemHandler {
  std::vector<std::string> calls;
  // One answer for all rows; the row asked about is ignored.
  bool enable = true;
  static std::string name(const rt::Dynamic& d) {
    auto i = d.as<ItemInfo>();
    // An empty value and a value of another type both read as "null", which is how the "none" row
    // shows up in the expected lists.
    return i ? i->id.std() : "null";
  }
  void onSelect(const rt::Dynamic& d) override { calls.push_back("select " + name(d)); }
  void onHover(const rt::Dynamic& d) override { calls.push_back("hover " + name(d)); }
  bool isEnabled(const rt::Dynamic&) override { return enable; }
};

// Registers three definitions and opens list windows on them. Choices from every window a test
// opens collect in one list, so a test can check across several windows that each choice was
// reported once.
class ItemInfoListTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    looks_.emplace();
    // Loading puts the definitions in the registry, where def() finds them by id.
    for (const char* xml : {"<item id='helm' cost='4'/>", "<item id='hood' cost='2'/>", "<item id='crown' cost='9'/>"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  }
  void TearDown() override {
    looks_.reset();
    LocalPlayerFixture::TearDown();
  }
  // Returns the registered object itself, so tests and filters can compare definitions by
  // reference.
  static rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // Keeps order and duplicates as given, since the window is expected to do the same.
  static rt::Ref<rt::DynArray> infos(std::vector<const char*> ids) {
    auto a = rt::make<rt::DynArray>();
    for (const char* id : ids) a->push(rt::Dynamic(def(id)));
    return a;
  }
  rt::Ref<mining::ui::ItemInfoList> open(const rt::Ref<rt::DynArray>& list, bool none,
                                         const rt::Ref<rt::Function>& filter = nullptr,
                                         const rt::Ref<rt::Function>& additional = nullptr) {
    // The callback keeps a bare pointer to the fixture, so no window may report a choice after the
    // test object is gone.
    auto select = rt::nativeFunction([this](rt::Args a) {
      selected.push_back(Recorder::name(rt::arg(a, 0)));
      return rt::Dynamic();
    });
    auto w = rt::make<mining::ui::ItemInfoList>(rt::Ref<rt::Object>(mining::Main::getContainer()), list,
                                                rt::Dynamic(rt::String("Look")), false, filter, select, none,
                                                additional);
    mining::Main::getContainer()->addDisplay(w, 2);
    // Gives the window time to open before a test reads its rows or clicks them.
    frame(12);
    return w;
  }
  // The rows of a list window, top to bottom.
  static std::vector<rt::Ref<ListButton>> rows(const rt::Ref<mining::ui::ItemInfoList>& w) {
    std::vector<rt::Ref<ListButton>> out;
    auto grid = w->list->list;
    // Children of the grid that are not row buttons fail the cast and are left out, so indices
    // into the result count rows only.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<ListButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  static std::vector<std::string> names(const rt::Ref<mining::ui::ItemInfoList>& w) {
    std::vector<std::string> out;
    for (const auto& r : rows(w)) out.push_back(Recorder::name(rt::Dynamic(r->item)));
    return out;
  }

  std::vector<std::string> selected;

 private:
  // Optional so that it can be created after the base setup and dropped before the base teardown;
  // as a plain member it would exist before SetUp and outlast TearDown.
  std::optional<model_test::PlainButtonLooks> looks_;
};

TEST_F(ItemInfoListTest, RowsReportToTheirHandlerAndShowTheEnabledState) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<ItemInfoRenderer>(handler);
  EXPECT_EQ(renderer->getWidth(), 84);
  // The height is the same for an empty value, so the "none" row is as tall as the others.
  EXPECT_EQ(renderer->getHeight(rt::Dynamic()), ItemInfoRenderer::lineHeight());
  EXPECT_GT(ItemInfoRenderer::lineHeight(), 0);

  // The last argument becomes the row's y position, here 24.
  auto row = rt::as<ListButton>(renderer->create(rt::Dynamic(def("helm")), 0, 24));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_y(), 24);
  EXPECT_EQ(row->getPos()->width, 84);
  EXPECT_EQ(row->getPos()->height, ItemInfoRenderer::lineHeight());
  EXPECT_GT(row->text->get_numChildren(), 0);  // icon and name
  EXPECT_EQ(row->text->get_alpha(), 1.0);
  // Leaving a row reports an empty value, not the row's item, and this is the signal a window uses
  // to hide its details pane.
  row->onHover(true);
  row->onHover(false);
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"hover helm", "hover null", "select helm"}));

  // Switched off before the next row is made, because a row already has its enabled or dimmed look
  // when create() returns.
  handler->enable = false;
  handler->calls.clear();
  auto none = rt::as<ListButton>(renderer->create(rt::Dynamic(), 0, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text->get_alpha(), 0.5);
  // This row has no icon, just the word, laid out across the full row width of 84.
  ASSERT_EQ(none->text->get_numChildren(), 1);
  auto word = rt::as<orvexfl::TextSprite>(none->text->getChildAt(0));
  ASSERT_TRUE(word);
  EXPECT_EQ(word->text->get().toString().std(), orvex::common::Lang::getText("common", "none")->get().toString().std());
  EXPECT_EQ(word->placer->width, 84);
  EXPECT_EQ(word->placer->alignment, 1);
  // A dimmed row still reports its click. Refusing the choice is up to the handler, so a handler
  // must not count on the row to hold it back.
  none->onClick();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"select null"}));

  // Rows and renderer reach the handler weakly: once it is gone they do nothing.
  rt::WeakRef<Recorder> was(handler);
  // This drops the last strong reference while the row and the renderer live on, so a strong
  // reference in either would keep the handler alive and fail the next check.
  handler = nullptr;
  EXPECT_TRUE(was.expired());
  EXPECT_TRUE(row->onClick());
  // With nobody left to ask, the row counts as disabled: its alpha was 1 when made and falls to
  // 0.5 here.
  row->updateEnabled();
  EXPECT_EQ(row->text->get_alpha(), 0.5);
  EXPECT_FALSE(renderer->get_handler());
}

TEST_F(ItemInfoListTest, RowsComeInTheGivenOrderWithNoneAndFilter) {
  auto notHood = rt::nativeFunction([](rt::Args a) { return rt::Dynamic(rt::arg(a, 0).as<ItemInfo>() != def("hood")); });
  auto nothing = rt::nativeFunction([](rt::Args) { return rt::Dynamic(false); });
  // A null filter lets everything through. The "none" row is not subject to the filter: it stays
  // first even when the filter refuses every definition. For hood, helm, hood with hood refused,
  // the rows are "null" and "helm".
  struct Case {
    std::vector<const char*> given;
    bool none;
    rt::Ref<rt::Function> filter;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{"crown", "helm", "crown", "hood"}, false, nullptr, {"crown", "helm", "crown", "hood"}},  // unsorted, duplicates kept
      {{"hood", "helm"}, true, nullptr, {"null", "hood", "helm"}},
      {{"hood", "helm", "hood"}, true, notHood, {"null", "helm"}},
      {{"hood", "helm"}, true, nothing, {"null"}},
      {{}, false, nullptr, {}},
  };
  for (const Case& c : cases) {
    auto w = open(infos(c.given), c.none, c.filter);
    EXPECT_EQ(names(w), c.rows);
    // This includes the "none" row, whose item is empty.
    for (const auto& r : rows(w)) EXPECT_TRUE(w->isEnabled(rt::Dynamic(r->item)));
    // The old window is closed and given its frames before the next case opens one.
    w->close();
    frame(12);
  }
  // Closing a window without a choice must not call the select callback.
  EXPECT_TRUE(selected.empty());
}

TEST_F(ItemInfoListTest, ChoosingSelectsOnceAndCloses) {
  auto w = open(infos({"helm", "hood"}), true);
  auto r = rows(w);
  ASSERT_EQ(r.size(), 3u);
  r[2]->onClick();
  // Row 0 is "none", 1 is helm and 2 is hood. This second click lands before any frame has run,
  // while the window is still going away, and it must not add a second choice.
  r[1]->onClick();
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"hood"}));
  EXPECT_FALSE(w->get_parent());
  auto again = open(infos({"helm"}), true);
  // Choosing "none" is a real choice: the callback runs with an empty value, and the window closes
  // as for any other row.
  rows(again)[0]->onClick();
  frame(12);
  EXPECT_EQ(selected, (std::vector<std::string>{"hood", "null"}));
}

TEST_F(ItemInfoListTest, HoverDescribesTheDefinitionInTheCentredPane) {
  std::vector<std::string> asked;
  auto additional = rt::nativeFunction([&](rt::Args a) {
    // The definition is used without a null check, so calling this for the "none" row would break
    // the test outright.
    asked.push_back(rt::arg(a, 0).as<ItemInfo>()->id.std());
    return rt::Dynamic(rt::arg(a, 4).toInt() + 12);
  });
  auto w = open(infos({"helm", "crown"}), true, nullptr, additional);
  auto pane = w->details;
  ASSERT_TRUE(pane);
  // The pane stands 3 to the right of the window's edge.
  EXPECT_EQ(pane->get_x(), w->getWidth() + 3);
  auto r = rows(w);
  r[2]->onHover(true);
  EXPECT_EQ(pane->info.as<ItemInfo>(), def("crown"));
  EXPECT_TRUE(pane->get_visible());
  // Rounding down keeps the pane on whole pixels: a window 100 high and a pane 61 high would give
  // 19.5, so y is 19.
  EXPECT_EQ(pane->get_y(), std::floor((w->getHeight() - pane->_height) * 0.5));
  EXPECT_EQ(asked, (std::vector<std::string>{"crown"}));
  r[2]->onHover(false);
  EXPECT_FALSE(pane->get_visible());
  r[0]->onHover(true);  // "none" hides the pane and asks nothing
  EXPECT_FALSE(pane->get_visible());
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ItemInfoListTest, ClosingLeavesNothingAlive) {
  auto once = [&] {
    auto w = open(infos({"helm", "hood", "crown"}), true);
    auto r = rows(w);
    r[1]->onHover(true);
    // The click both chooses and closes, so the run covers a window that goes away while its pane
    // is still showing a definition.
    r[1]->onClick();
    frame(12);
    // Each run starts with an empty record, so the runs stay alike.
    selected.clear();
    orvexfl::DeveloperConsole::clear();  // log rows of missing icons are live objects too
  };
  // Caches of the pane, rows and icons fill on the first uses.
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
