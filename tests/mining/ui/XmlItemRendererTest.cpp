// Rows described by XML elements: the title shown, the script run with the
// renderer's variables and then the completion (also after a failing
// script, which is traced), the description in the details pane on hover,
// and what the rows keep alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/ui/XmlButton.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using mining::ui::XmlButton;
using mining::ui::XmlItemRenderer;

class XmlItemRendererTest : public recipe_rows::RecipeRowsFixture {
 protected:
  rt::Ref<XmlItemRenderer> renderer(const rt::Ref<mining::ui::details::RecipeDetails>& pane = nullptr) {
    auto done = rt::fn([this]() { ++completed; });
    return rt::make<XmlItemRenderer>(90, nullptr, pane, done, noteVars());
  }
  rt::Ref<XmlButton> row(const rt::Ref<XmlItemRenderer>& r, const std::string& xml) {
    return rt::as<XmlButton>(r->create(rt::Dynamic(model_test::view(xml)), 0, 8));
  }
  int completed = 0;
};

TEST_F(XmlItemRendererTest, ARowShowsItsTitleRunsItsScriptThenCompletes) {
  struct Case {
    const char* xml;
    std::string shown;
    std::vector<std::string> notes;
    bool traces;
  };
  const Case cases[] = {
      {"<row title='>>Dig deeper' script=\"note('dig')\"/>", "Dig deeper", {"dig"}, false},
      {"<row name='Rest'/>", "Rest", {}, false},
      {"<row name='Broken' script='nosuch.call('/>", "Broken", {}, true},
  };
  auto r = renderer();
  EXPECT_EQ(r->getWidth(), 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    notes.clear();
    model_test::traces().clear();
    completed = 0;
    auto b = row(r, c.xml);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getPos()->height, r->getHeight(rt::Dynamic()));
    EXPECT_EQ(b->getPos()->width, 90);
    EXPECT_EQ(texts(b->text), std::vector<std::string>{c.shown});
    EXPECT_TRUE(b->onClick());
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(traced("Script Error: "), c.traces);
  }
}

TEST_F(XmlItemRendererTest, HoverDescribesTheRowAndRowsKeepTheirRenderer) {
  auto pane = rt::make<mining::ui::details::RecipeDetails>(false);
  auto r = renderer(pane);
  auto b = row(r, "<row name='Dig' description='>>Down to the next layer' script=\"note('dig')\"/>");
  b->onHover(true);
  EXPECT_TRUE(pane->get_visible());
  EXPECT_EQ(pane->info.object(), mining::ui::Details::TEXT_ITEM.get());  // the description as text
  EXPECT_GT(pane->get_numChildren(), 0);
  b->onHover(false);
  EXPECT_FALSE(pane->get_visible());

  // Rows keep their renderer: dropped by its maker, it still runs the row.
  rt::WeakRef<XmlItemRenderer> kept(r);
  r = nullptr;
  EXPECT_FALSE(kept.expired());
  EXPECT_TRUE(b->onClick());
  EXPECT_EQ(notes, std::vector<std::string>{"dig"});
  EXPECT_EQ(completed, 1);
  // The pane is held weakly: once it is gone hovering does nothing.
  rt::WeakRef<mining::ui::details::RecipeDetails> shown(pane);
  pane = nullptr;
  EXPECT_TRUE(shown.expired());
  b->onHover(true);
  b->onHover(false);
  // Nothing holds the row's renderer but the row.
  b = nullptr;
  EXPECT_TRUE(kept.expired());
}

}  // namespace
