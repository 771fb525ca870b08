// The application base: construction, the letterboxed layout on resize, the
// stage hooks (frame hub, resize, children) and the keyboard focus; and the
// application layer's pause test.
#include <gtest/gtest.h>

#include "FrameTestSupport.hpp"
#include "controls/Controller.hpp"
#include "lerp/ApplicationLink.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"

using namespace orvexfl;
using orvex::common::Lang;
using orvexfl::test::FrameTest;
using rt::Ref;

namespace {

// SetUp stores the font in Lang::fontCache under this name. An application made with the same name
// ends up with that very object as the default font, so the cache has to be filled before any
// construction.
constexpr const char* kFont = "data/fonts/test.fnt";

class ApplicationTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    font = rt::make<orvex::text::Font>();
    Lang::fontCache = rt::make<rt::StringMap<Ref<orvex::text::Font>>>();
    Lang::fontCache->set(kFont, font);
  }
  void TearDown() override {
    // A test may build the application without putting it on a stage, so the parent is checked
    // before the application is taken off. This has to come before the reference is dropped.
    if (app && app->get_parent()) app->get_parent()->removeChild(app);
    app = nullptr;
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    FrameTest::TearDown();  // every static back to its start-up value
  }
  // The application made and put on the stage as the document class does.
  void start(int32_t stageW, int32_t stageH) {
    // The stage has to exist before the application is added, because adding it runs the first
    // layout and registers the stage listeners. The picture is 256 x 144, so a 1280 x 720 stage
    // fits it at a scale of exactly 5.
    platform::Lib::createStage(stageW, stageH);
    app = rt::make<Application>("Test", kFont, 256, 144);
    platform::Lib::current()->addChild(app);
  }
  // Whether the letterbox bars cover the stage point.
  bool bar(double x, double y) { return app->top->hitTestPoint(x, y, true); }

  Ref<orvex::text::Font> font;
  Ref<Application> app;
};

TEST_F(ApplicationTest, ConstructionSetsTheStaticsAndMakesTheContainer) {
  app = rt::make<Application>("Test", kFont, 256, 144);
  EXPECT_EQ(Application::instance.get(), app.get());
  ASSERT_NE(TouchAdapter::instance, nullptr);
  EXPECT_EQ(orvex::text::FontManager::defaultFont->get().object(), font.get());
  EXPECT_EQ(app->_width, 256);
  EXPECT_EQ(app->_height, 144);
  ASSERT_NE(app->container, nullptr);
  EXPECT_EQ(app->container->getWidth(), 256);
  EXPECT_EQ(app->container->getHeight(), 144);
  EXPECT_EQ(app->get_numChildren(), 0);  // nothing added before init
  EXPECT_TRUE(TextSprite::SMOOTH);        // smoothing unless asked otherwise
  // Only the static this construction writes matters. The next one leaves the flag out and brings
  // SMOOTH back to true, so the default is written too and the last value is not simply kept.
  rt::make<Application>("Sharp", kFont, 256, 144, false);
  EXPECT_FALSE(TextSprite::SMOOTH);
  app = rt::make<Application>("Test", kFont, 256, 144);
  EXPECT_TRUE(TextSprite::SMOOTH);

  // By name, with the optional arguments left out.
  const rt::ClassInfo* ci = rt::ClassInfo::byName("com.tamsinvoll.orvexfl.Application");
  rt::Dynamic args[] = {rt::Dynamic("Other"), rt::Dynamic(kFont), rt::Dynamic(320), rt::Dynamic(180)};
  rt::Dynamic other(ci->create(args));
  EXPECT_EQ(rt::Reflect::field(other, "_width").toInt(), 320);
  rt::Dynamic cls(ci->value());
  // The static follows the latest construction: it now names the 320-wide object, although the
  // fixture still holds an earlier application.
  EXPECT_EQ(rt::Reflect::field(cls, "instance").object(), other.object());
}

// A stage size and the layout expected for it. The scale is the smaller of stageW / 256 and stageH
// / 144, and x and y are half of what the scaled picture leaves over. For 1000 x 720 the ratios
// are 3.90625 and 5, so the first is taken, the picture is 562.5 high and y is (720 - 562.5) / 2 =
// 78.75.
struct LayoutCase {
  int32_t stageW, stageH;
  double scale, x, y;
  bool sideBars, topBars;
};

TEST_F(ApplicationTest, ResizeScalesCentresAndLetterboxes) {
  const LayoutCase cases[] = {
      {1280, 720, 5, 0, 0, false, false},
      {1000, 720, 3.90625, 0, 78.75, false, true},
      {1600, 720, 5, 160, 0, true, false},
  };
  start(1280, 720);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stageW << " x " << c.stageH);
    platform::Lib::stage()->__resize(c.stageW, c.stageH);  // "resize" reaches the application
    EXPECT_DOUBLE_EQ(app->container->get_scaleX(), c.scale);
    EXPECT_DOUBLE_EQ(app->container->get_scaleY(), c.scale);
    EXPECT_DOUBLE_EQ(app->container->get_x(), c.x);
    EXPECT_DOUBLE_EQ(app->container->get_y(), c.y);
    // The four probes sit in the middle of each possible bar. For 1600 x 720, x is 160, so the
    // side probes are at 80 and 1520. When x or y is 0 the probe lands on the stage edge, where no
    // bar may be hit.
    EXPECT_EQ(bar(c.x / 2, c.stageH / 2.0), c.sideBars);
    EXPECT_EQ(bar(c.stageW - c.x / 2, c.stageH / 2.0), c.sideBars);
    EXPECT_EQ(bar(c.stageW / 2.0, c.y / 2), c.topBars);
    EXPECT_EQ(bar(c.stageW / 2.0, c.stageH - c.y / 2), c.topBars);
    EXPECT_FALSE(bar(c.stageW / 2.0, c.stageH / 2.0));  // the picture itself is uncovered
  }
  // The bars of 1000 x 720 are exactly 78.75 high.
  platform::Lib::stage()->__resize(1000, 720);
  EXPECT_TRUE(bar(500, 78.5));
  EXPECT_FALSE(bar(500, 79));
  // The lower bar begins at 720 - 78.75 = 641.25, so these two points lie just inside and just
  // outside it.
  EXPECT_TRUE(bar(500, 641.5));
  EXPECT_FALSE(bar(500, 641));
}

TEST_F(ApplicationTest, StageHooksComeAndGoWithTheStage) {
  start(1280, 720);
  auto stage = platform::Lib::stage();
  // Going on the stage added both children; the construction test counts none before that. The
  // bars take the higher index, which puts them over the picture.
  ASSERT_EQ(app->get_numChildren(), 2);
  EXPECT_EQ(app->getChildAt(0).get(), app->container.get());
  EXPECT_EQ(app->getChildAt(1).get(), app->top.get());
  // The baseline is taken with the application already hooked, so the check after the second event
  // needs no fixed number and ignores whatever else listens to the stage.
  const int32_t frameListeners = stage->listenerCount("enterFrame");
  // Told again (the document class's own dispatch): nothing registers twice.
  app->dispatchEvent(rt::make<rt::Event>("addedToStage"));
  EXPECT_EQ(stage->listenerCount("enterFrame"), frameListeners);
  EXPECT_EQ(app->get_numChildren(), 2);

  auto p = rt::make<orvexfl::test::Probe>("p", nullptr);
  OrvexFL::addEnterFrame(p.get());
  stageFrame();
  EXPECT_EQ(p->deltas.size(), 1u);

  platform::Lib::current()->removeChild(app);
  EXPECT_EQ(app->get_numChildren(), 0);
  stageFrame();
  EXPECT_EQ(p->deltas.size(), 1u);  // the hub is unhooked; its registrations stay
  EXPECT_EQ(OrvexFL::listeners->length(), 1);
  stage->__resize(1600, 720);
  EXPECT_DOUBLE_EQ(app->container->get_x(), 0);  // no resize handling off the stage

  // Coming back lays out at once from the stage's current size, with no further resize: the
  // picture takes 1280 of 1600 pixels, so x is 320 / 2 = 160. The probe is not registered again,
  // yet the next frame brings its second delta.
  platform::Lib::current()->addChild(app);
  EXPECT_DOUBLE_EQ(app->container->get_x(), 160);
  stageFrame();
  EXPECT_EQ(p->deltas.size(), 2u);
}

// Records its focus calls; `Plain` is an object, `Interactive` a sprite.
class Holder : public platform::display::Sprite, public Focusable {
 public:
  explicit Holder(std::vector<std::string>* log) : log(log) {}
  // The entry tells whether a key event was handed over with the focus. The log itself is borrowed
  // from the test, not owned.
  void gainFocus(const Ref<platform::events::KeyboardEvent>& e) override { log->push_back(e ? "gain(key)" : "gain"); }
  void loseFocus() override { log->push_back("lose"); }
  std::vector<std::string>* log;
};
class PlainHolder : public rt::Object, public Focusable {
 public:
  explicit PlainHolder(std::vector<std::string>* log) : log(log) {}
  void gainFocus(const Ref<platform::events::KeyboardEvent>&) override { log->push_back("plain gain"); }
  void loseFocus() override { log->push_back("plain lose"); }
  std::vector<std::string>* log;
};

TEST_F(ApplicationTest, SetFocusMovesTheHolderAndTheStageFocus) {
  std::vector<std::string> log;
  controls::Controller::instance = rt::make<controls::Controller>();  // the input service setFocus releases
  auto stage = platform::Lib::stage();
  auto sprite = rt::make<Holder>(&log);
  platform::Lib::current()->addChild(sprite);
  auto plain = rt::make<PlainHolder>(&log);

  // Both flags start raised; otherwise the check that setFocus clears them would pass without it
  // doing anything.
  adv::AdvApp::shiftDown = adv::AdvApp::ctrlDown = true;
  Application::setFocus(sprite.get(), rt::make<platform::events::KeyboardEvent>("keyDown"));
  EXPECT_EQ(log, (std::vector<std::string>{"gain(key)"}));
  EXPECT_EQ(stage->get_focus().get(), sprite.get());
  EXPECT_FALSE(adv::AdvApp::shiftDown || adv::AdvApp::ctrlDown);

  adv::AdvApp::shiftDown = true;
  Application::setFocus(sprite.get());  // same holder: no calls, flags still cleared
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(adv::AdvApp::shiftDown);

  Application::setFocus(plain.get());  // not a display object: stage focus null
  EXPECT_EQ(log, (std::vector<std::string>{"gain(key)", "lose", "plain gain"}));
  // PlainHolder has two bases, so the cast picks its rt::Object part, the address the stored focus
  // is compared with.
  EXPECT_EQ(Application::focus.get(), static_cast<rt::Object*>(plain.get()));
  EXPECT_EQ(stage->get_focus(), nullptr);

  // A null holder releases the focus: the old holder hears loseFocus and nobody gains, so the log
  // grows from three entries to four.
  Application::setFocus(static_cast<Focusable*>(nullptr));
  EXPECT_EQ(log.back(), "plain lose");
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(Application::focus, nullptr);
}

// Supplies constructor arguments and overrides nothing, so getTransitionLayer runs the throwing
// version of AdvApp.
class TestAdvApp : public adv::AdvApp {
 public:
  TestAdvApp() : AdvApp("Test", kFont, 256, 144, rt::make<platform::geom::Point>(16, 16), false, false, 1) {}
};

TEST_F(ApplicationTest, TheApplicationLayersPauseTestFollowsTheWindowCount) {
  auto a = rt::make<TestAdvApp>();
  EXPECT_FALSE(a->__isPaused());
  EXPECT_FALSE(lerps::ApplicationLink::isPaused());
  // No window is opened: writing this one static turns both pause checks true.
  WindowCount::window_ct = 2;
  EXPECT_TRUE(a->__isPaused());
  EXPECT_TRUE(lerps::ApplicationLink::isPaused());  // what the hub-driven sprites ask by name
  try {
    a->getTransitionLayer();
    ADD_FAILURE() << "no throw";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), "abstract method, must override");
  }
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.adv.AdvApp")->value());
  // The flag is written by name through the class value and read back as the C++ static, so both
  // have to reach the same storage.
  rt::Reflect::setField(cls, "shiftDown", true);
  EXPECT_TRUE(adv::AdvApp::shiftDown);
}

}  // namespace
