// The popup's timeline on the stage's frames: alpha at the ends of fading
// in, holding and fading out, the drift over the whole life, removal from
// the interface layer and a completion callback that runs once.
#include "orvexfl/ui/Popup.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "orvexfl/ui/TooltipTestSupport.hpp"

namespace orvexfl::ui::test {
namespace {

class PopupTest : public TooltipTest {};

TEST_F(PopupTest, DefaultsFadeInHoldFadeOutThenLeaveAndCallBackOnce) {
  auto p = rt::make<Popup>(20.4, 30.6, 0, text("AB"));
  EXPECT_EQ(p->get_parent().get(), uiLayer().get());
  EXPECT_EQ(p->get_x(), 20);
  EXPECT_EQ(p->get_y(), 31);
  EXPECT_EQ(p->get_alpha(), 0);
  EXPECT_EQ(p->_height, 13);
  int calls = 0;
  rt::Ref<platform::display::DisplayObjectContainer> parentSeen = uiLayer();
  p->onComplete = rt::fn([&] {
    ++calls;
    parentSeen = p->get_parent();
  });
  // Alpha after frame n (n from 1), sampled at the phase boundaries.
  struct Sample {
    int frame;
    double alpha;
  } samples[] = {{10, 0.5}, {20, 1}, {30, 1}, {40, 1}, {50, 0.5}, {59, 0.05}};
  int done = 0;
  for (const Sample& s : samples) {
    frame(s.frame - done);
    done = s.frame;
    SCOPED_TRACE(s.frame);
    EXPECT_NEAR(p->get_alpha(), s.alpha, 1e-9);
    EXPECT_EQ(p->get_parent().get(), uiLayer().get());
    EXPECT_EQ(p->get_x(), 20);  // no drift: no movement
    EXPECT_EQ(p->get_y(), 31);
  }
  EXPECT_EQ(calls, 0);
  frame();  // frame 60: faded out, removed, told
  EXPECT_EQ(p->get_alpha(), 0);
  EXPECT_EQ(p->get_parent(), nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(parentSeen, nullptr);  // called after the removal
  EXPECT_EQ(p->onComplete, nullptr);
  frame(5);
  p->remove();  // by name or by hand again: no second call
  EXPECT_EQ(calls, 1);
}

TEST_F(PopupTest, ADriftMovesItOverTheWholeLifeBesideTheFades) {
  auto p = rt::make<Popup>(10, 50, -30, text("A"), Tooltip::DEFAULT_COLOR, Tooltip::DEFAULT_BG, 10, 50, 10);
  struct Sample {
    int frame;
    double y, alpha;
  } samples[] = {{10, 50 - 30 * 10 / 70.0, 1}, {35, 35, 1}, {60, 50 - 30 * 60 / 70.0, 1}, {65, 50 - 30 * 65 / 70.0, 0.5}};
  int done = 0;
  for (const Sample& s : samples) {
    frame(s.frame - done);
    done = s.frame;
    SCOPED_TRACE(s.frame);
    EXPECT_NEAR(p->get_y(), s.y, 1e-9);
    EXPECT_NEAR(p->get_alpha(), s.alpha, 1e-9);
    EXPECT_NEAR(p->get_x(), 10, 1e-9);
  }
  frame(5);
  EXPECT_NEAR(p->get_y(), 20, 1e-9);
  EXPECT_EQ(p->get_parent(), nullptr);
}

TEST_F(PopupTest, TwoPopupsRunSideBySide) {
  auto a = rt::make<Popup>(0, 0, 0, text("A"), Tooltip::DEFAULT_COLOR, Tooltip::DEFAULT_BG, 4, 4, 4);
  frame(6);
  auto b = rt::make<Popup>(0, 0, 0, text("B"), Tooltip::DEFAULT_COLOR, Tooltip::DEFAULT_BG, 4, 4, 4);
  EXPECT_EQ(uiLayer()->get_numChildren(), 2);
  frame(6);
  EXPECT_EQ(a->get_parent(), nullptr);
  EXPECT_EQ(b->get_parent().get(), uiLayer().get());
  EXPECT_EQ(b->get_alpha(), 1);
  frame(6);
  EXPECT_EQ(b->get_parent(), nullptr);
}

}  // namespace
}  // namespace orvexfl::ui::test
