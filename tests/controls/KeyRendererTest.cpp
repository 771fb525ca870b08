// The key renderer: fixed drawings, the "none" text, and the live mode over a
// stand-in control handler (device switches, stage listeners).
#include "controls/KeyRenderer.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/KeyTestSupport.hpp"
#include "platform/display/Stage.hpp"

namespace {

using controls::KeyRenderer;
using orvexfl::bindings::ControllerKey;
using orvexfl::bindings::ControlSettings;
using orvexfl::bindings::KeyboardKey;

// What the renderer reads of the control handler: `controls` (one record per
// device), `device`, and its "controls_changed".
class StandInHandler : public rt::EventDispatcher {
 public:
  RT_CLASS(StandInHandler)
  StandInHandler() : controls(rt::make<rt::Array<rt::Ref<ControlSettings>>>()) {}
  rt::Ref<rt::Array<rt::Ref<ControlSettings>>> controls;
  int32_t device = 0;
  // The device changes before the event goes out, so a listener that redraws during the dispatch
  // reads the new one. The event is sent even when the number is unchanged.
  void setDevice(int32_t d) {
    device = d;
    dispatchEvent(rt::make<rt::Event>(KeyRenderer::CONTROLS_CHANGED));
  }
};

// Holder shared by the fixture and the handlerSource lambda, which captures nothing. Returned by
// reference so that SetUp can fill it and TearDown can empty it.
rt::Ref<StandInHandler>& standIn() {
  static rt::Ref<StandInHandler> h;
  return h;
}

class KeyRendererTest : public keytest::KeyTest {
 protected:
  void SetUp() override {
    KeyTest::SetUp();
    standIn() = rt::make<StandInHandler>();
    // Both tables bind "jump", to key code 65 in table 0 and to pad button 3 in table 1, so the
    // glyph shown tells which device was read.
    auto keys = rt::make<ControlSettings>(), pad = rt::make<ControlSettings>();
    keys->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(65)), rt::Dynamic(rt::String("jump")));
    pad->key_map->set(rt::Dynamic(rt::make<ControllerKey>(3)), rt::Dynamic(rt::String("jump")));
    standIn()->controls->push(keys);
    standIn()->controls->push(pad);
    KeyRenderer::handlerSource = [] { return rt::Ref<rt::EventDispatcher>(standIn()); };
  }
  void TearDown() override {
    KeyRenderer::handlerSource = nullptr;
    standIn() = nullptr;
    KeyTest::TearDown();
  }
  static std::vector<std::pair<int32_t, int32_t>> shown(KeyRenderer& r) { return cells(glyphs(r)); }
  using Cells = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(KeyRendererTest, AFixedRendererDrawsOnceFromItsSettings) {
  auto r = rt::make<KeyRenderer>(rt::String("jump"), 20, 10, standIn()->controls->get(1));
  EXPECT_EQ(shown(*r), (Cells{{3, 1}}));
  const auto g = glyphs(*r);
  EXPECT_EQ(g[0].x, 20);
  EXPECT_EQ(g[0].y, 10);
  platform::Lib::stage()->addChild(r);
  // Table 0 would give cell (1, 0); staying at (3, 1) shows that a renderer with its own settings
  // ignores the device, and the listener count of 0 shows why.
  standIn()->setDevice(0);
  EXPECT_EQ(shown(*r), (Cells{{3, 1}}));
  EXPECT_EQ(standIn()->listenerCount(KeyRenderer::CONTROLS_CHANGED), 0);
}

TEST_F(KeyRendererTest, AnUnboundActionShowsNoneInBlack) {
  auto r = rt::make<KeyRenderer>(rt::String("fly"), 0, 0, standIn()->controls->get(0));
  EXPECT_TRUE(glyphs(*r).empty());
  ASSERT_EQ(r->get_numChildren(), 1);
  auto text = rt::cast<orvexfl::TextSprite>(r->getChildAt(0));
  EXPECT_EQ(text->text.get(), orvex::common::Lang::getText(rt::String("common"), rt::String("none")).get());
  EXPECT_EQ(text->getColorTransform()->redMultiplier, 0);
  EXPECT_EQ(text->getColorTransform()->blueMultiplier, 0);
  // A later drawing that shows a key removes the text.
  standIn()->controls->get(0)->key_map->set(rt::Dynamic(rt::make<KeyboardKey>(70)), rt::Dynamic(rt::String("fly")));
  r->drawFrom(standIn()->controls->get(0));
  // The count would be 2 if the "none" text were left beside the new key label.
  EXPECT_EQ(r->get_numChildren(), 1);
  EXPECT_EQ(rt::cast<orvexfl::TextSprite>(r->getChildAt(0))->text->get().toString().std(), "?KEY_F");
  EXPECT_EQ(shown(*r), (Cells{{1, 0}}));
}

TEST_F(KeyRendererTest, ALiveRendererFollowsTheDeviceWhileOnTheStage) {
  // Null settings select the live mode, which draws from the handler's current device once the
  // renderer is on the stage.
  auto r = rt::make<KeyRenderer>(rt::String("jump"), 0, 0, nullptr);
  EXPECT_TRUE(glyphs(*r).empty()) << "nothing before the stage";
  platform::Lib::stage()->addChild(r);
  EXPECT_EQ(shown(*r), (Cells{{1, 0}}));
  standIn()->setDevice(1);
  EXPECT_EQ(shown(*r), (Cells{{3, 1}}));

  platform::Lib::stage()->removeChild(r);
  EXPECT_EQ(standIn()->listenerCount(KeyRenderer::CONTROLS_CHANGED), 0);
  // The handler goes back to table 0 with no one listening, so the pad glyph stays until the
  // renderer is added again and redraws.
  standIn()->setDevice(0);
  EXPECT_EQ(shown(*r), (Cells{{3, 1}})) << "off the stage it is idle";
  platform::Lib::stage()->addChild(r);
  EXPECT_EQ(shown(*r), (Cells{{1, 0}})) << "and catches up when added";
  // A repeated init on the stage must not add a second listener, or one device change would redraw
  // twice.
  r->init(nullptr);
  EXPECT_EQ(standIn()->listenerCount(KeyRenderer::CONTROLS_CHANGED), 1);
}

TEST_F(KeyRendererTest, ADeviceWithoutSettingsShowsNone) {
  auto r = rt::make<KeyRenderer>(rt::String("jump"), 0, 0, nullptr);
  platform::Lib::stage()->addChild(r);
  standIn()->setDevice(5);
  EXPECT_TRUE(glyphs(*r).empty());
  EXPECT_EQ(r->get_numChildren(), 1);
  // With no handler at all, update still leaves one child: texts do not pile up.
  KeyRenderer::handlerSource = [] { return rt::Ref<rt::EventDispatcher>(); };
  r->update(nullptr);
  EXPECT_EQ(r->get_numChildren(), 1);
}

}  // namespace

RT_REGISTER(StandInHandler, "com.tamsinvoll.tests.controls.StandInHandler", rt::EventDispatcher)
void StandInHandler::__reflect(rt::ClassBuilder<StandInHandler>& b) {
  // Exposes by name the two members the renderer reads from a handler it is given as a plain
  // EventDispatcher.
  b.ctor<>().field("controls", &StandInHandler::controls).field("device", &StandInHandler::device);
}
