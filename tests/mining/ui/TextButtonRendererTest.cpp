// The text button rows: spacing, labels by section or by the id's own
// section, no row for a null id, and clicks that reach onSelect by name
// (or nothing when the handler has none).
#include <gtest/gtest.h>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TextButtonRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::ui::TextButtonRenderer;

class TextButtonRendererTest : public playertest::LocalPlayerFixture {};

// A vertical padding of -1 means "same as the horizontal one", so {6, -1} adds 6 both ways: 40 + 6
// = 46 wide. Zero is a real value and does not trigger the default, as {0, 0} shows. The button
// height is rounded to the nearest whole pixel before the padding is added.
TEST_F(TextButtonRendererTest, PaddingDefaultsToTheHorizontalOne) {
  struct Case {
    double padX, padY, width, height;
  } cases[] = {{6, -1, 46, 6}, {6, 2, 46, 2}, {0, 0, 40, 0}};
  for (const Case& c : cases) {
    auto r = rt::make<TextButtonRenderer>(rt::String(), nullptr, 40, c.padX, c.padY);
    EXPECT_EQ(r->getWidth(), c.width);
    EXPECT_EQ(r->getHeight(rt::Dynamic()), std::floor(mining::ui::Prompt::buttonHeight() + 0.5) + c.height);
  }
}

// The id is split at its last dot, so "a.b.c" is key "c" in section "a.b", and an id's own section
// wins over the renderer's "menu". Comparing pointers checks that the label is the very object
// Lang hands out, not a copy of its text.
TEST_F(TextButtonRendererTest, LabelsComeFromTheIdsOwnSectionOrTheRenderers) {
  auto r = rt::make<TextButtonRenderer>(rt::String("menu"), nullptr, 40, 4);
  EXPECT_EQ(r->labelOf(rt::String("common.yes")).get(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("yes")).get());
  EXPECT_EQ(r->labelOf(rt::String("a.b.c")).get(),
            orvex::common::Lang::getText(rt::String("a.b"), rt::String("c")).get());
  EXPECT_EQ(r->labelOf(rt::String("resume")).get(),
            orvex::common::Lang::getText(rt::String("menu"), rt::String("resume")).get());
  // With a null section nothing is looked up or split: the whole id, dot included, becomes the
  // label.
  auto plain = rt::make<TextButtonRenderer>(rt::String(), nullptr, 40, 4);
  EXPECT_EQ(plain->labelOf(rt::String("common.yes"))->get().toString(), rt::String("common.yes"));
  EXPECT_FALSE(plain->create(rt::Dynamic(), 0, 0));
}

TEST_F(TextButtonRendererTest, AClickCallsOnSelectByNameAndNothingWithoutIt) {
  std::vector<std::string> chosen;
  auto handler = rt::make<rt::Anon>();
  // The handler is a plain dynamic object, so the renderer finds onSelect by its field name and
  // passes the row's id as the first argument.
  handler->set(rt::Atom("onSelect"), rt::Dynamic(rt::nativeFunction([&chosen](rt::Args a) {
                 chosen.push_back(a[0].toString().std());
                 return rt::Dynamic();
               })));
  auto r = rt::make<TextButtonRenderer>(rt::String(), handler, 40, 4);
  auto row = rt::as<mining::ui::TextButton>(r->create(rt::Dynamic(rt::String("play")), 8, 16));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get_x(), 8);
  EXPECT_EQ(row->getPos()->width, 40);
  row->press();
  EXPECT_EQ(chosen, std::vector<std::string>{"play"});

  // This handler exists but has no onSelect field. Pressing must not throw, and the earlier
  // handler's list must stay at one entry.
  auto silent = rt::make<TextButtonRenderer>(rt::String(), rt::make<rt::Anon>(), 40, 4);
  auto quiet = rt::as<mining::ui::TextButton>(silent->create(rt::Dynamic(rt::String("play")), 0, 0));
  ASSERT_TRUE(quiet);
  EXPECT_NO_THROW(quiet->press());
  EXPECT_EQ(chosen.size(), 1u);
}

}  // namespace
