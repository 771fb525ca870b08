// Reveal text: one line per laid-out line (glyphs on the line they were
// wrapped to, in both wrap modes), the reveal's distance per frame and the
// holds of pause tags, onComplete once, restarting with a new text, the frame
// hub registration and reaching the classes by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/InnerText.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/RevealText.hpp"
#include "platform/Lib.hpp"
#include "runtime/Reflect.hpp"
#include "FormattedTextTestSupport.hpp"

namespace {

using orvexfl::OrvexFL;
using orvexfl::RevealText;
using orvexfl::_RevealText::Line;

// Ten W (100 wide), a pause, ten more W: a line 200 wide with a hold at 100.
const std::string kHalf = "WWWWWWWWWW";
const std::string kFull = kHalf + kHalf;

class RevealTextTest : public orvexfl::test::FormattedTextFixture {
 protected:
  void SetUp() override {
    FormattedTextFixture::SetUp();
    platform::Lib::useManualTime(1000);
  }
  void TearDown() override {
    platform::Lib::useSystemTime();
    FormattedTextFixture::TearDown();
  }
  rt::Ref<RevealText> reveal(const std::string& text, double width = 1000, bool wrap = true, bool wordWrap = true) {
    auto r = rt::make<RevealText>(rt::Dynamic(), width, wrap, rt::String(text), 0, wordWrap);
    r->onComplete = rt::fn([this]() { ++completed; });
    return r;
  }
  static void frame() {
    platform::Lib::advanceTime(20);
    OrvexFL::enter_frame(nullptr);
  }
  static std::vector<double> box(const Line& l) {
    return {l.bounds->x.toFloat(), l.bounds->y.toFloat(), l.bounds->width.toFloat(), l.bounds->height.toFloat()};
  }
  static int registrations(RevealText& r) {
    int n = 0;
    if (OrvexFL::listeners)
      for (const auto& l : OrvexFL::listeners->items()) n += l.object.get() == &r;
    return n;
  }
  int completed = 0;
};

TEST_F(RevealTextTest, OneLinePerLaidOutLine) {
  auto r = reveal("AB\nCD\n");
  ASSERT_EQ(r->lines->length(), 3);  // the last one is empty
  EXPECT_EQ(r->getChildAt(0), r->get_revealed());
  EXPECT_EQ(r->getChildAt(1), r->get_clip());
  EXPECT_EQ(r->getChildAt(2), r->get_pending());
  EXPECT_EQ(r->getChildAt(3), r->_mask);
  EXPECT_FALSE(r->get_pending()->get_visible());
  EXPECT_EQ(r->get_pending()->get_numChildren(), 3);
  EXPECT_EQ(box(*r->lines->get(0)), (std::vector<double>{0, 0, 17, 10}));
  EXPECT_EQ(box(*r->lines->get(1)), (std::vector<double>{0, 12, 17, 10}));
  EXPECT_EQ(box(*r->lines->get(2)), (std::vector<double>{100000, 100000, -200000, -200000}));
  EXPECT_TRUE(rt::as<orvexfl::InnerText>(r->lines->get(0)->getChildAt(0)));
  EXPECT_FALSE(r->lines->get(0)->map);
}

TEST_F(RevealTextTest, GlyphsLandOnTheLineTheyAreWrappedTo) {
  struct Case {
    bool wordWrap;
    std::vector<std::vector<double>> boxes;  // per line: x, y, width, height
  };
  // "ABC ABC" at width 30: by words two lines; by letters the blank and then
  // the last C are carried, giving three.
  const Case cases[] = {
      {true, {{0, 0, 26, 10}, {0, 12, 26, 10}}},
      {false, {{0, 0, 26, 10}, {4, 12, 17, 10}, {0, 24, 8, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wordWrap);
    auto r = reveal("ABC ABC", 30, true, c.wordWrap);
    ASSERT_EQ(r->lines->length(), static_cast<int32_t>(c.boxes.size()));
    for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(box(*r->lines->get(static_cast<int32_t>(i))), c.boxes[i]) << i;
  }
}

TEST_F(RevealTextTest, WithoutWrapLinesEndOnlyAtLineFeeds) {
  auto r = reveal("WW WW\nWWW", 10, false);
  ASSERT_EQ(r->lines->length(), 2);
  EXPECT_EQ(box(*r->lines->get(0)), (std::vector<double>{0, 0, 44, 10}));
  EXPECT_EQ(box(*r->lines->get(1)), (std::vector<double>{0, 12, 30, 10}));
  EXPECT_EQ(r->advanceReveal(10000), 10000 - 44 - 30);
  EXPECT_EQ(completed, 1);
}

TEST_F(RevealTextTest, FramesRevealAtTextSpeedAndHoldAtPauses) {
  auto r = reveal(kHalf + "[pause]" + kHalf + "\n" + kFull);
  platform::Lib::current()->addChild(r);
  frame();
  // The first line is in the clip, its window one pixel taller on each side.
  ASSERT_EQ(r->get_clip()->get_numChildren(), 1);
  EXPECT_EQ(r->get_clip()->getChildAt(0), r->lines->get(0));
  EXPECT_EQ(r->_mask->get_x(), 0);
  EXPECT_EQ(r->_mask->get_y(), -1);
  EXPECT_EQ(r->_mask->get_scaleY(), 12);
  EXPECT_EQ(r->_mask->get_scaleX(), 4);
  for (int i = 1; i < 25; ++i) frame();
  EXPECT_EQ(r->_mask->get_scaleX(), 100);
  // A pause of size 1 holds 60 units: 15 frames at speed 4.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_EQ(r->_mask->get_scaleX(), 100);
  frame();
  EXPECT_EQ(r->_mask->get_scaleX(), 104);
  for (int i = 0; i < 24; ++i) frame();
  EXPECT_EQ(r->_mask->get_scaleX(), 200);
  EXPECT_EQ(r->get_revealed()->get_numChildren(), 0);
  frame();  // the rest of the step goes on to the next line
  EXPECT_EQ(r->get_revealed()->get_numChildren(), 1);
  EXPECT_EQ(r->get_clip()->getChildAt(0), r->lines->get(1));
  EXPECT_EQ(r->_mask->get_y(), 11);
  EXPECT_EQ(r->_mask->get_scaleX(), 4);
  EXPECT_EQ(completed, 0);

  // Off the stage the reveal stands still.
  platform::Lib::current()->removeChild(r);
  EXPECT_EQ(registrations(*r), 0);
  frame();
  EXPECT_EQ(r->_mask->get_scaleX(), 4);
}

TEST_F(RevealTextTest, PauseSizes) {
  struct Case {
    const char* tag;
    int held;     // advances of 4 that stay at the pause after reaching it
    double then;  // where the next advance ends
  };
  const Case cases[] = {
      {"", 0, 104},          {"[pause]", 15, 104},  {"[pause=2]", 30, 104}, {"[pause=0]", 0, 104},
      {"[pause=-1]", 0, 104}, {"[pause=x]", 0, 104}, {"[pause=0.5]", 7, 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto r = reveal(kHalf + c.tag + kHalf);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(r->advanceReveal(4), 0);
    EXPECT_EQ(r->_mask->get_scaleX(), 100);
    int held = 0;
    while (held < 100) {
      r->advanceReveal(4);
      if (r->_mask->get_scaleX() != 100) break;
      ++held;
    }
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(r->_mask->get_scaleX(), c.then);
  }
}

TEST_F(RevealTextTest, ALargeAdvanceShowsEverythingAndCompletesOnce) {
  // Three lines 200 wide, a pause on the first: the whole distance is 600.
  auto r = reveal(kHalf + "[pause]" + kHalf + "\n" + kFull + "\n" + kFull);
  ASSERT_EQ(r->pause->size(), 1);
  EXPECT_TRUE(r->pause->exists(0));
  EXPECT_EQ(r->advanceReveal(10000), 9400);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(r->get_revealed()->get_numChildren(), 3);
  EXPECT_FALSE(r->onComplete);
  EXPECT_EQ(r->advanceReveal(5), 5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(r->advanceReveal(0), 0);
  EXPECT_EQ(r->advanceReveal(-3), 0);

  // Ending exactly at the end of the last line completes at the next advance.
  auto exact = reveal(kFull + "\n" + kFull + "\n" + kFull);
  EXPECT_EQ(exact->advanceReveal(600), 0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(exact->advanceReveal(1), 1);
  EXPECT_EQ(completed, 2);

  // An empty last line is passed at no cost.
  auto trailing = reveal("WW\n");
  EXPECT_EQ(trailing->advanceReveal(20), 0);
  EXPECT_EQ(trailing->advanceReveal(1), 1);
  EXPECT_EQ(completed, 3);
}

TEST_F(RevealTextTest, TextSpeedBelowAnEighthShowsAllInTheFirstFrame) {
  struct Case {
    double speed;
    int completedAfterOneFrame;
    double shown;
  };
  for (const Case& c : {Case{0, 1, 200}, Case{0.1, 1, 200}, Case{0.125, 0, 0.125}}) {
    SCOPED_TRACE(c.speed);
    RevealText::TEXT_SPEED = c.speed;
    completed = 0;
    auto r = reveal(kFull);
    platform::Lib::current()->addChild(r);
    frame();
    EXPECT_EQ(completed, c.completedAfterOneFrame);
    if (!c.completedAfterOneFrame) {
      EXPECT_EQ(r->_mask->get_scaleX(), c.shown);
    }
    platform::Lib::current()->removeChild(r);
  }
}

TEST_F(RevealTextTest, ANewTextStartsOver) {
  auto r = reveal(kHalf + "[pause=5]" + kHalf + "\n" + kFull);
  for (int i = 0; i < 30; ++i) r->advanceReveal(4);
  EXPECT_EQ(r->_mask->get_scaleX(), 100);  // held
  r->setText(kFull + "\nW");
  EXPECT_FALSE(r->pause);
  EXPECT_EQ(r->get_revealed()->get_numChildren(), 0);
  EXPECT_EQ(r->get_clip()->get_numChildren(), 0);
  EXPECT_EQ(r->get_pending()->get_numChildren(), 2);
  EXPECT_EQ(r->lines->length(), 2);
  EXPECT_EQ(r->advanceReveal(150), 0);  // no hold at 100 any more
  EXPECT_EQ(r->_mask->get_scaleX(), 150);
  EXPECT_EQ(r->get_clip()->getChildAt(0), r->lines->get(0));
  EXPECT_TRUE(r->onComplete);  // untouched by setText
  EXPECT_EQ(r->advanceReveal(1000), 1000 - 50 - 10);
  EXPECT_EQ(completed, 1);
}

TEST_F(RevealTextTest, RegistersWithTheFrameHubOnceWhileOnStage) {
  auto r = reveal("W");
  EXPECT_EQ(registrations(*r), 0);
  platform::Lib::current()->addChild(r);
  EXPECT_EQ(registrations(*r), 1);
  r->init(nullptr);
  EXPECT_EQ(registrations(*r), 1);
  frame();
  frame();
  frame();
  EXPECT_EQ(completed, 1);  // 10 wide: two frames to show, the third completes
  platform::Lib::current()->removeChild(r);
  EXPECT_EQ(registrations(*r), 0);
}

TEST_F(RevealTextTest, ReachableByName) {
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.RevealText");
  ASSERT_NE(ci, nullptr);
  rt::Dynamic r = ci->create(std::vector<rt::Dynamic>{rt::Dynamic(), 100, true, rt::Dynamic(rt::String("AB\nC"))});
  EXPECT_EQ(rt::Reflect::field(r, "lines").as<RevealText::Lines>()->length(), 2);
  EXPECT_EQ(rt::Reflect::callField(r, "advanceReveal", {1000}), rt::Dynamic(1000 - 17 - 8));
  EXPECT_TRUE(rt::as<orvexfl::_RevealText::LineCharacterPlacer>(rt::Reflect::field(r, "placer").as<rt::Object>()));

  const rt::ClassInfo* pause = rt::ClassInfo::byName("com.tamsinvoll.orvexfl._RevealText.Pause");
  ASSERT_NE(pause, nullptr);
  rt::Dynamic p = pause->create(std::vector<rt::Dynamic>{5, rt::Dynamic(rt::String("2"))});
  EXPECT_EQ(rt::Reflect::field(p, "length"), rt::Dynamic(120));
  EXPECT_EQ(rt::Reflect::callField(p, "getSortValue", {}), rt::Dynamic(5));
  EXPECT_EQ(rt::Reflect::field(pause->create(std::vector<rt::Dynamic>{5}), "length"), rt::Dynamic(60));
  EXPECT_NE(rt::ClassInfo::byName("com.tamsinvoll.orvexfl._RevealText.Line"), nullptr);
  EXPECT_NE(rt::ClassInfo::byName("com.tamsinvoll.orvexfl._RevealText.LineCharacterPlacer"), nullptr);
}

}  // namespace
