// The mod rows and details: a row's look (half alpha when off, red when
// the mod failed, both combined), what a row tells its handler, the
// renderer's sizes, and the lines the details pane gets for a mod.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ItemHandler.hpp"
#include "mining/MainFixture.hpp"
#include "mining/mods/ModButton.hpp"
#include "mining/mods/ModInfoItem.hpp"
#include "mining/mods/ModRenderer.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace modrowstest {

// A handler that answers isEnabled with `on` and records what it is told.
class Recorder : public rt::Object, public controls::ItemHandler {
 public:
  // Gives the class its runtime type and goes with RT_REGISTER and __reflect below, which must
  // name the same class.
  RT_CLASS(Recorder)
  Recorder() = default;
  void onSelect(const rt::Dynamic& item) override { told.push_back("select " + nameOf(item)); }
  void onHover(const rt::Dynamic& item) override { told.push_back("hover " + nameOf(item)); }
  // The item is ignored: a test sets `on` before building a row, and the row gets that answer
  // whichever mod it holds.
  bool isEnabled(const rt::Dynamic&) override { return on; }
  static std::string nameOf(const rt::Dynamic& item) {
    // Anything that is not a mod, including the null sent when the pointer leaves a row, is
    // recorded as "null".
    auto m = item.as<orvexfl::adv::ModInfo>();
    return m ? m->name.std() : "null";
  }
  bool on = true;
  std::vector<std::string> told;
};

}  // namespace modrowstest

// Stands outside the namespace, so the class is written with its full name.
RT_REGISTER(modrowstest::Recorder, "test.modrows.Recorder", rt::Object)
void modrowstest::Recorder::__reflect(rt::ClassBuilder<Recorder>& b) {
  // Declares the interface to the runtime as well, beside the C++ base class.
  b.implements(controls::ItemHandler::__staticClass());
}

namespace modrowstest {
namespace {

using mining::mods::ModButton;
using mining::mods::ModInfoItem;
using mining::mods::ModRenderer;
using orvexfl::adv::ModInfo;

// Starts the application before each test, but opens no list: rows, renderers and panes are built
// directly.
class ModRowsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  // The empty construction leaves fields to be filled by hand. The requirements need a real array,
  // since a test pushes names onto it; author, version and description stay unset unless a test
  // gives them.
  static rt::Ref<ModInfo> modInfo(const char* name, bool error = false) {
    auto m = rt::make<ModInfo>(rt::EmptyTag{});
    m->name = rt::String(name);
    m->error = error;
    m->requires_ = rt::make<rt::Array<rt::String>>();
    return m;
  }
  // The texts drawn into a pane, in order.
  static std::vector<std::string> texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::vector<std::string> out;
    // Plain lines are text sprites and formatted ones keep their markup, so both kinds are read.
    // Other children are skipped, and a sprite without text counts as an empty line, so it still
    // shows up in a comparison.
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i)))
        out.push_back(t->text ? t->text->get().toString().std() : "");
      else if (auto f = rt::as<mining::ui::MyFormattedText>(c->getChildAt(i)))
        out.push_back(f->markup.isNull() ? "" : f->markup.std());
    }
    return out;
  }
  static std::string text(const char* section, const char* key) {
    return orvex::common::Lang::getText(rt::String(section), rt::String(key))->getValue().toString().std();
  }
};

TEST_F(ModRowsTest, ARowsLookShowsWhetherTheModIsOnAndWhetherItFailed) {
  struct Case {
    bool on, error;
    // The fourth case is the combined one: a mod that is off and failed gets alpha 0.5 and the red
    // tint together, so neither look replaces the other.
    double alpha, green;
  } cases[] = {{true, false, 1.0, 0}, {false, false, 0.5, 0}, {true, true, 1.0, 0}, {false, true, 0.5, 0}};
  for (const Case& c : cases) {
    auto handler = rt::make<Recorder>();
    handler->on = c.on;
    auto row = rt::make<ModButton>(handler, modInfo("Lanterns", c.error), 0, 0, 140, ModRenderer::rowHeight());
    EXPECT_DOUBLE_EQ(row->label->get_alpha(), c.alpha) << c.on << c.error;
    auto t = row->label->getColorTransform();
    // A mod without an error has all three multipliers at 0, which draws its name black; an error
    // raises red alone to 1.
    EXPECT_DOUBLE_EQ(t->redMultiplier, c.error ? 1 : 0) << c.on << c.error;
    EXPECT_DOUBLE_EQ(t->greenMultiplier, 0) << c.on << c.error;
    EXPECT_DOUBLE_EQ(t->blueMultiplier, 0) << c.on << c.error;
    EXPECT_DOUBLE_EQ(row->label->get_x(), 2);
    EXPECT_EQ(row->label->text->get().toString().std(), "Lanterns");
  }
}

TEST_F(ModRowsTest, ARowTellsItsHandlerAndAnswersClicksWithoutOne) {
  auto handler = rt::make<Recorder>();
  auto row = rt::make<ModButton>(handler, modInfo("Lanterns"), 0, 0, 140, 10);
  row->onHover(true);
  // Leaving a row is told as a hover over null, which is how the handler learns to clear its
  // details.
  row->onHover(false);
  EXPECT_TRUE(row->onClick());
  EXPECT_EQ(handler->told, (std::vector<std::string>{"hover Lanterns", "hover null", "select Lanterns"}));

  // Without a handler there is nobody to tell, but the click still counts as answered and hovering
  // must not throw.
  auto orphan = rt::make<ModButton>(nullptr, modInfo("Ropes"), 0, 0, 140, 10);
  EXPECT_TRUE(orphan->onClick());
  EXPECT_NO_THROW(orphan->onHover(true));
}

TEST_F(ModRowsTest, TheRendererMakesRowsOfOneLineAndReachesItsHandlerWeakly) {
  auto handler = rt::make<Recorder>();
  auto renderer = rt::make<ModRenderer>(handler);
  EXPECT_DOUBLE_EQ(renderer->getWidth(), 140);
  // The height is asked for a null item: it is one text line whatever the item, so the renderer
  // must not look into it.
  EXPECT_DOUBLE_EQ(renderer->getHeight(rt::Dynamic()), mining::ui::Prompt::lineHeight());
  auto row = rt::as<ModButton>(renderer->create(rt::Dynamic(modInfo("Lanterns")), 3, 4));
  ASSERT_TRUE(row);
  EXPECT_DOUBLE_EQ(row->get_x(), 3);
  EXPECT_DOUBLE_EQ(row->get_y(), 4);
  row->onClick();
  EXPECT_EQ(handler->told, std::vector<std::string>{"select Lanterns"});
  // Drops the test's own reference to the handler. Were the renderer or the row to hold a strong
  // one, they would keep it alive; the click must work without it.
  handler = nullptr;
  EXPECT_TRUE(row->onClick()) << "the handler gone, the row still answers";
}

TEST_F(ModRowsTest, TheDetailsShowTheModsLines) {
  auto full = modInfo("Lanterns");
  full->author = rt::String("Ann");
  full->version = rt::String("1.2");
  full->description = rt::String("Lights for the deep.");
  full->requires_->push(rt::String("Cragmere"));
  full->requires_->push(rt::String("Ropes"));
  // Nothing but a name: the pane then shows the version label without a number, and no author,
  // description or requirements heading.
  auto bare = modInfo("Ropes");
  const std::string version = text("modio", "version");
  struct Case {
    rt::Ref<ModInfo> mod;
    std::vector<std::string> lines;
  } cases[] = {
      {full, {"Ann", version + ": 1.2", "Lights for the deep.", text("quests", "requires"), "Cragmere", "Ropes"}},
      {bare, {version}},
  };
  for (const Case& c : cases) {
    auto item = rt::make<ModInfoItem>(c.mod);
    auto pane = rt::make<platform::display::Sprite>();
    // The last argument is the height to start from and the result is where the lines end, so even
    // the bare mod must come back with more than 10.
    const double end = item->addInfo(pane, 132, 4, 10);
    EXPECT_EQ(texts(pane), c.lines) << c.mod->name.std();
    EXPECT_GT(end, 10) << c.mod->name.std();
    auto name = item->getName().as<orvex::common::mutables::Mutable>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->get().toString().std(), c.mod->name.std());
    EXPECT_TRUE(item->createIcon().isNull());
    EXPECT_TRUE(item->getElement().isNull());
  }
}

// A long name is cut where it is shown (the row, the details' title), after
// whole characters; a name of MAX_NAME characters is shown whole.
TEST_F(ModRowsTest, LongNamesAreCutWhereTheyAreShown) {
  // Lengths are built from the constant, so the cases still hold if the limit changes. A cut name
  // keeps the first MAX_NAME - 3 characters and three dots, making exactly MAX_NAME again.
  const int32_t most = ModInfoItem::MAX_NAME;
  std::string accented;
  // One character over the limit but twice that many bytes, so a cut counted in bytes would give a
  // shorter name or split a character in half.
  for (int32_t i = 0; i < most + 1; ++i) accented += "\xC3\xA9";  // é, two bytes each
  std::string accentedCut;
  for (int32_t i = 0; i < most - 3; ++i) accentedCut += "\xC3\xA9";
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"Lanterns", "Lanterns"},
      {std::string(static_cast<size_t>(most), 'a'), std::string(static_cast<size_t>(most), 'a')},
      {std::string(static_cast<size_t>(most) + 1, 'a'), std::string(static_cast<size_t>(most) - 3, 'a') + "..."},
      {std::string(100000, 'b'), std::string(static_cast<size_t>(most) - 3, 'b') + "..."},
      {accented, accentedCut + "..."},
  };
  for (const Case& c : cases) {
    // Traces the size in bytes rather than the name, as one case is 100,000 characters long.
    SCOPED_TRACE(c.name.size());
    // Row and title are both checked because each shows the name on its own, and they must cut it
    // alike.
    auto row = rt::make<ModButton>(nullptr, modInfo(c.name.c_str()), 0, 0, 140, ModRenderer::rowHeight());
    EXPECT_EQ(row->label->text->get().toString().std(), c.shown);
    auto title = rt::make<ModInfoItem>(modInfo(c.name.c_str()))->getName().as<orvex::common::mutables::Mutable>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->get().toString().std(), c.shown);
  }
  // A missing name stays null instead of turning into an empty text or dots.
  EXPECT_TRUE(ModInfoItem::shownName(rt::String()).isNull());
}

}  // namespace
}  // namespace modrowstest
