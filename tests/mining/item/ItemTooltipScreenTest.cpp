// An item tooltip on screen: a core-data weapon, read through the item
// loaders from data/core/defs, drawn as its title and info block over a
// tooltip panel. Each line shows its ink on its own band of rows, the bands
// follow the order of the lines from the top, and the whole picture matches
// the golden screenshot.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <string>
#include <vector>

#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/item/support/ItemScreenFixture.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/File.hpp"
#include "runtime/Function.hpp"
#include "runtime/XmlIterator.hpp"

namespace {

using mining::item::ItemInfo;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

constexpr uint32_t PAPER = 0xF0E6C8;

// The texts the core data leaves to the mods: the weapon's name and
// description.
const char* const TEXTS = R"(
  <section id="item.names"><text id="short_sword">Short sword</text></section>
  <section id="item.descriptions"><text id="short_sword">A light blade.</text></section>)";

class ItemTooltipScreenTest : public itemscreen::test::ItemScreenFixture {
 protected:
  void SetUp() override {
    ItemScreenFixture::SetUp();
    if (IsSkipped()) return;
    begin(TEXTS);
    if (HasFatalFailure()) return;
    for (const char* file : {"items.xml", "equipment.xml"}) load(std::string(CRAGMERE_SOURCE_DIR) + "/data/core/defs/" + file);
  }

  // Reads a definitions file as the data loader does: item types, then items
  // through their XML views.
  static void load(const std::string& path) {
    auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(path)));
    auto lookup = rt::fn([](rt::String id) { return rt::Dynamic(ItemInfo::_get(id)); });
    auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
    while (it->hasNext()) {
      rt::Ref<rt::Xml> e = it->next();
      if (e->get_nodeName() == rt::String("itemtype")) mining::item::ItemCategory::load(e);
      else if (e->get_nodeName() == rt::String("item"))
        ItemInfo::loadItem(orvexfl::adv::ModHandler::makeXML(e, rt::String("data/"), rt::Dynamic(lookup)));
    }
  }

  struct Line {
    std::string text;
    rt::Ref<DisplayObject> object;
  };
  // Every text line and formatted block under c, in drawing order.
  static void collect(const rt::Ref<DisplayObjectContainer>& c, std::vector<Line>& out) {
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      rt::Ref<DisplayObject> o = c->getChildAt(i);
      if (auto t = rt::Ref<orvexfl::TextSprite>(dynamic_cast<orvexfl::TextSprite*>(o.get())))
        out.push_back({t->text->get().toString().std(), o});
      else if (auto f = rt::Ref<mining::ui::MyFormattedText>(dynamic_cast<mining::ui::MyFormattedText*>(o.get())))
        out.push_back({f->markup.std(), o});
      else if (auto sub = rt::Ref<DisplayObjectContainer>(dynamic_cast<DisplayObjectContainer*>(o.get())))
        collect(sub, out);
    }
  }
};

TEST_F(ItemTooltipScreenTest, TheLinesShowTopToBottomInTheirOrder) {
  rt::Ref<ItemInfo> sword = ItemInfo::get(rt::String("short_sword"));
  ASSERT_TRUE(sword);
  // The panel fills the screen; the lines keep a margin of 2 pixels.
  auto panel = rt::make<platform::display::Sprite>();
  auto paper = rt::make<platform::display::Shape>();
  paper->get_graphics()->beginFill(static_cast<int32_t>(PAPER), 1);
  paper->get_graphics()->drawRect(0, 0, W, H);
  paper->get_graphics()->endFill();
  panel->addChild(paper);
  platform::Lib::current()->addChild(panel);
  const double bottom = sword->addTitleInfo(panel, W - 4, 2, 1);
  ASSERT_LE(bottom, H - 1) << "the tooltip must fit the screen";

  std::vector<Line> lines;
  collect(panel, lines);
  std::vector<std::string> texts;
  for (const Line& l : lines) texts.push_back(l.text);
  // Title, stats (the health drain of 0.05 as a share), description, then
  // the durability row (label and numbers).
  const std::vector<std::string> want = {"Short sword", "Attack: 6",   "Cutting: 2", "Drain: 5%",
                                         "A light blade.", "Durability:", "200/200"};
  ASSERT_EQ(texts, want);

  // Each line alone: where its ink lies on screen.
  std::vector<std::pair<int, int>> bands;
  for (const Line& shown : lines) {
    for (const Line& l : lines) l.object->set_visible(l.object.get() == shown.object.get());
    renderer->render(*stage);
    bands.push_back(inkRows(*renderer->readPixels(), PAPER));
    SCOPED_TRACE(shown.text);
    EXPECT_LE(bands.back().first, bands.back().second) << "no ink on screen";
  }
  for (size_t i = 1; i < bands.size(); ++i) {
    SCOPED_TRACE(want[i]);
    if (want[i] == "200/200") {
      // The numbers sit on the label's row, right-aligned.
      EXPECT_EQ(bands[i].first, bands[i - 1].first);
      continue;
    }
    EXPECT_GT(bands[i].first, bands[i - 1].first) << "below the line before";
    EXPECT_GE(bands[i].first, bands[i - 1].second - 1) << "overlaps the line before";
  }

  for (const Line& l : lines) l.object->set_visible(true);
  renderer->render(*stage);
  compareWithGolden(renderer->readPixels(), "short_sword_tooltip.png");
}

}  // namespace
