// The preloader display's bar (geometry, colours, fill scale) and its
// completion signal; the empty asset library.
#include <gtest/gtest.h>

#include "Kelvane/DefaultAssetLibrary.hpp"
#include "Kelvane/NMEPreloader.hpp"
#include "runtime/Event.hpp"

using platform::display::Graphics;

namespace {

// The fill colour, alpha and rectangle a bar part draws.
void expectBar(const rt::Ref<platform::display::Sprite>& s, double alpha, double w, double h) {
  const auto& cmds = s->get_graphics()->__commands();
  // Stops this helper before the indexing below could run past the list; the calling test still
  // goes on. The third command is counted but not inspected.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].op, Graphics::Op::BeginFill);
  EXPECT_EQ(cmds[0].color, 0xFFFFFF);  // white on the black background
  EXPECT_DOUBLE_EQ(cmds[0].alpha, alpha);
  EXPECT_EQ(cmds[1].op, Graphics::Op::DrawRect);
  EXPECT_DOUBLE_EQ(cmds[1].x, 0);
  EXPECT_DOUBLE_EQ(cmds[1].y, 0);
  EXPECT_DOUBLE_EQ(cmds[1].width, w);
  EXPECT_DOUBLE_EQ(cmds[1].height, h);
}

TEST(NMEPreloader, BarAcrossTheMiddleOfTheWindow) {
  auto p = rt::make<NMEPreloader>();
  EXPECT_EQ(p->getBackgroundColor(), 0);
  EXPECT_DOUBLE_EQ(p->getWidth(), 1280);
  EXPECT_DOUBLE_EQ(p->getHeight(), 720);
  // Checked first, as the lookups below need both children. The outline comes at index 0, so the
  // fill is drawn over it.
  ASSERT_EQ(p->get_numChildren(), 2);
  EXPECT_EQ(p->getChildAt(0).get(), p->outline.get());
  EXPECT_EQ(p->getChildAt(1).get(), p->progress.get());
  expectBar(p->outline, 0.07, 1220, 7);
  expectBar(p->progress, 0.35, 1216, 3);
  // Centred in the window: (1280 - 1220) / 2 = 30 and (720 - 7) / 2 = 356.5. The fill sits 2
  // further in on each side, hence 32, 358.5, 1216 and 3.
  EXPECT_DOUBLE_EQ(p->outline->get_x(), 30);
  EXPECT_DOUBLE_EQ(p->outline->get_y(), 356.5);
  EXPECT_DOUBLE_EQ(p->progress->get_x(), 32);
  EXPECT_DOUBLE_EQ(p->progress->get_y(), 358.5);
  EXPECT_DOUBLE_EQ(p->progress->get_scaleX(), 0);
}

TEST(NMEPreloader, FillShowsTheLoadedFraction) {
  auto p = rt::make<NMEPreloader>();
  struct Case {
    int32_t loaded, total;
    double scale;
  };
  // One preloader takes all the cases in turn, so the last must bring a full bar back to 0. 150 of
  // 100 is held at 1, and 0 of 0 counts as full.
  for (Case c : {Case{25, 100, 0.25}, Case{150, 100, 1}, Case{100, 100, 1}, Case{0, 0, 1}, Case{0, 10, 0}}) {
    p->onUpdate(c.loaded, c.total);
    EXPECT_DOUBLE_EQ(p->progress->get_scaleX(), c.scale) << c.loaded << "/" << c.total;
  }
}

TEST(NMEPreloader, LoadedSignalsComplete) {
  auto p = rt::make<NMEPreloader>();
  int heard = 0;
  // Adds 1 for an event of type "complete" and 0 for another type.
  p->addEventListener("complete", rt::fn([&heard](rt::Ref<rt::Event> e) { heard += e->type == "complete"; }));
  p->onInit();
  EXPECT_EQ(heard, 0);
  p->onLoaded();
  EXPECT_EQ(heard, 1);
}

TEST(DefaultAssetLibrary, HoldsNothing) {
  // The library is a static shared by the whole process, so it is cleared here to make
  // `initialize` create one, and again at the end.
  DefaultAssetLibrary::library = nullptr;
  DefaultAssetLibrary::initialize();
  rt::Ref<DefaultAssetLibrary> lib = DefaultAssetLibrary::library;
  ASSERT_TRUE(lib);
  // A second call must keep the instance held in `lib`.
  DefaultAssetLibrary::initialize();
  EXPECT_EQ(DefaultAssetLibrary::library.get(), lib.get());  // registered once
  EXPECT_EQ(lib->className->size(), 0);
  EXPECT_EQ(lib->path->size(), 0);
  EXPECT_EQ(lib->type->size(), 0);
  EXPECT_FALSE(lib->exists("data/ui/ui.xml", rt::String()));
  EXPECT_FALSE(lib->exists("font", "FONT"));
  EXPECT_EQ(lib->list(rt::String())->length(), 0);
  DefaultAssetLibrary::library = nullptr;
}

}  // namespace
