// The placement cursor stepped by frames with held direction keys: free and
// tile movement, the pause at tile edges, shift, the ranges, the tint and
// the corrected position the rule gives, covered objects tinted red and
// back, the game scale of large previews, the key hints, and confirm and
// cancel through its window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ControlHandler.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/item/BlueprintPos.hpp"
#include "mining/item/BlueprintPosModal.hpp"
#include "mining/item/support/PlacementFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/Function.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/EmptyTile.hpp"

namespace {

// The key hint the modal shows (it holds it as the tooltip box it is).
rt::Ref<mining::ui::KeyTooltip> keyHint(const rt::Ref<orvexfl::ui::Tooltip>& shown) {
  return rt::cast<mining::ui::KeyTooltip>(shown);
}

using mining::item::BlueprintPos;
using placementtest::PlacementFixture;

// A removable bush standing in the world (layer 1).
class Shrub : public mining::world::Object {
 public:
  RT_CLASS(Shrub)
  Shrub(rt::Ref<mining::world::ObjectInfo> info, int32_t x, int32_t y) : Object(std::move(info), x, y) {}
  explicit Shrub(rt::EmptyTag) : Object(rt::EmptyTag{}) {}
  int32_t getLayer() override { return 1; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

class BlueprintPosTest : public PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    enter(picture({"  "}));
    renderer = rt::make<mining::renderer::AreaRenderer>(area);
    area->renderer = renderer;
    // The renderer is shown, as in a running game: the cursor's leaving the
    // stage puts the scale and tints back.
    platform::Lib::stage()->addChild(renderer);
    orvexfl::adv::AdvApp::shiftDown = false;
  }
  void TearDown() override {
    orvexfl::adv::AdvApp::shiftDown = false;
    releaseKeys();
    if (cursor && cursor->parentRaw()) orvexfl::OrvexFL::remove(cursor);
    if (cursor && cursor->modal && cursor->modal->parentRaw()) cursor->modal->doClose();
    cursor = nullptr;
    if (renderer->parentRaw()) platform::Lib::stage()->removeChild(renderer);
    renderer = nullptr;
    PlacementFixture::TearDown();
  }

  // A cursor at (sx, sy) whose rule accepts x below `refuseFrom` and
  // answers `shift` pixels to the right of what it is asked.
  rt::Ref<BlueprintPos> open(bool align, int32_t w = 16, int32_t h = 16, int32_t rangeX = 256, int32_t rangeY = 144,
                             bool cancellable = true) {
    auto can = rt::nativeFunction([this](rt::Args a) {
      asked.push_back(rt::arg(a, 2).toBool());
      const int32_t x = rt::arg(a, 0).toInt(), y = rt::arg(a, 1).toInt();
      if (x >= refuseFrom) return rt::Dynamic();
      return rt::Dynamic(rt::make<placementtest::Point>(x + shift, y));
    });
    auto place = rt::nativeFunction([this](rt::Args a) {
      placed.push_back(std::to_string(rt::arg(a, 0).toInt()) + "," + std::to_string(rt::arg(a, 1).toInt()));
      return rt::Dynamic();
    });
    auto cancel = rt::nativeFunction([this](rt::Args) {
      ++cancelled;
      return rt::Dynamic();
    });
    auto close = rt::nativeFunction([this](rt::Args) {
      ++closed;
      return rt::Dynamic();
    });
    cursor = rt::make<BlueprintPos>(renderer, tiles::EmptyTile::get(), rt::String("single"), align, 32, 160, w, h,
                                    0.0, 0, can, place, cancellable ? cancel : nullptr, close, true, rangeX, rangeY);
    return cursor;
  }

  // Holds a direction (slot 0 up, 2 down, 4 left, 6 right) on the controller.
  void hold(int32_t slot) {
    auto c = controls::Controller::instance;
    ASSERT_TRUE(c && c->handler && c->handler->keys);
    c->handler->keys->set(slot, true);
  }
  void releaseKeys() {
    auto c = controls::Controller::instance;
    if (!c || !c->handler || !c->handler->keys) return;
    for (int32_t i = 0; i < 8; ++i) c->handler->keys->set(i, false);
  }
  // The cursor's x after each of n frames.
  std::vector<int> stepX(int n) {
    std::vector<int> xs;
    for (int i = 0; i < n; ++i) {
      cursor->modal->handle_frame(nullptr);
      xs.push_back(cursor->_x);
    }
    return xs;
  }

  rt::Ref<mining::renderer::AreaRenderer> renderer;
  rt::Ref<BlueprintPos> cursor;
  std::vector<bool> asked;
  std::vector<std::string> placed;
  int32_t refuseFrom = 100000, shift = 0;
  int cancelled = 0, closed = 0;
};

// The cursor stands in its view as a child and holds the view weakly: a
// view dropped while a cursor is open is freed with it.
TEST_F(BlueprintPosTest, AViewDroppedWithItsCursorOpenIsFreedWithIt) {
  auto view = rt::make<mining::renderer::AreaRenderer>();
  auto standing = rt::make<BlueprintPos>(view, tiles::EmptyTile::get(), rt::String("single"), true, 32, 160, 16, 16,
                                         0.0, 0, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(standing->parentRaw(), view.get());
  rt::WeakRef<mining::renderer::AreaRenderer> shown(view);
  view = nullptr;
  rt::collectCycles();
  EXPECT_FALSE(shown.lock());
  // The cursor itself lives on while its modal window is open.
  EXPECT_FALSE(standing->parentRaw());
  if (standing->modal && standing->modal->parentRaw()) standing->modal->doClose();
}

TEST_F(BlueprintPosTest, FreeMovementStopsAtEachTileEdgeForAWhile) {
  open(false);
  orvexfl::OrvexFL::frameTime = 1;
  hold(6);
  // Three pixels a frame, never past the next edge; there it rests six
  // frames (the barrier falls 20, 17, ... 2) and moves one pixel on the
  // seventh.
  EXPECT_EQ(stepX(13), (std::vector<int>{35, 38, 41, 44, 47, 48, 48, 48, 48, 48, 48, 48, 49}));
  // Releasing every direction clears the pause.
  releaseKeys();
  cursor->modal->handle_frame(nullptr);
  EXPECT_EQ(cursor->barrier, 0);
  hold(6);
  EXPECT_EQ(stepX(2), (std::vector<int>{52, 55}));
}

TEST_F(BlueprintPosTest, TheFirstMoveFromAnEdgeWaitsOutTheWholeBarrier) {
  open(false);
  orvexfl::OrvexFL::frameTime = 1;
  cursor->barrier = 20;
  hold(6);
  EXPECT_EQ(stepX(7), (std::vector<int>{32, 32, 32, 32, 32, 32, 33}));
}

TEST_F(BlueprintPosTest, TileMovementShiftAndTheRanges) {
  open(true, 16, 16, 32, 0);
  orvexfl::OrvexFL::frameTime = 1;
  hold(6);
  // 3 / 16 tile a frame: the sixth frame completes a tile.
  EXPECT_EQ(stepX(6), (std::vector<int>{32, 32, 32, 32, 32, 48}));
  // Shift: 2 / 16 tile a frame, one tile in 8 frames.
  orvexfl::adv::AdvApp::shiftDown = true;
  cursor->partial = 0;
  EXPECT_EQ(stepX(8).back(), 64);
  // The range stops it at sx + 32.
  EXPECT_EQ(stepX(16).back(), 64);
  // rangeY 0 locks the vertical axis.
  releaseKeys();
  hold(2);
  stepX(20);
  EXPECT_EQ(cursor->_y, 160);
}

TEST_F(BlueprintPosTest, TheVerticalLimitIsNeverBelowThePreviewsHeight) {
  open(true, 16, 64, 256, 16);
  orvexfl::adv::AdvApp::shiftDown = true;
  for (int i = 0; i < 200; ++i) cursor->move(0, 1, 1);
  // ceil(64 / 16 + 1) * 16 = 80 pixels below sy.
  EXPECT_EQ(cursor->_y, 160 + 80);
  for (int i = 0; i < 400; ++i) cursor->move(0, -1, 1);
  EXPECT_EQ(cursor->_y, 160 - 80);
}

TEST_F(BlueprintPosTest, ThePositionAndTintFollowTheRulesAnswer) {
  shift = 5;
  open(false);
  // The rule's corrected point is taken and shows as valid.
  EXPECT_EQ(cursor->_x, 37);
  EXPECT_TRUE(cursor->valid);
  EXPECT_NEAR(cursor->getColorTransform()->greenMultiplier, 2.0, 1e-9);
  refuseFrom = 40;
  cursor->updatePos(48, 160);
  EXPECT_EQ(cursor->_x, 48);
  EXPECT_FALSE(cursor->valid);
  EXPECT_NEAR(cursor->getColorTransform()->redMultiplier, 2.5, 1e-9);
  EXPECT_NEAR(cursor->get_alpha(), 0.7, 1e-9);
  // Every move asks silently.
  for (bool show : asked) EXPECT_FALSE(show);
}

TEST_F(BlueprintPosTest, CoveredRemovableBushesAreTintedRedAndGetTheirTintBack) {
  auto info = rt::make<mining::world::ObjectInfo>(rt::String("shrub"), 1, view("<object id='shrub'/>"));
  auto kept = rt::make<mining::world::ObjectInfo>(rt::String("stone"), 1, view("<object removable='false'/>"));
  auto shrub = rt::make<Shrub>(info, 32, 160);
  auto rock = rt::make<Shrub>(kept, 32, 160);
  auto undrawn = rt::make<Shrub>(info, 40, 160);  // never shown: no renderer
  area->addObject(shrub);
  area->addObject(rock);
  area->addObject(undrawn);
  shrub->getRenderer();
  rock->getRenderer();
  open(false);
  ASSERT_EQ(cursor->red->length(), 2);
  EXPECT_EQ(cursor->red->get(0).get(), shrub.get());
  EXPECT_NEAR(shrub->renderer->getColorTransform()->redMultiplier, 2.5, 1e-9);
  EXPECT_NEAR(rock->renderer->getColorTransform()->redMultiplier, 1.0, 1e-9);
  cursor->updatePos(96, 160);
  EXPECT_EQ(cursor->red->length(), 0);
  EXPECT_NEAR(shrub->renderer->getColorTransform()->redMultiplier, 1.0, 1e-9);
}

TEST_F(BlueprintPosTest, ALargePreviewDoublesTheGameScaleWhileShown) {
  // The game scale lives on the first two layers of the game's container.
  auto container = mining::Main::getContainer();
  ASSERT_TRUE(container);
  while (container->get_numChildren() < 2) container->addChild(rt::make<platform::display::Sprite>());
  const int32_t before = mining::Main::getGameScale();
  open(true, 208, 32);
  EXPECT_EQ(mining::Main::getGameScale(), 2);
  EXPECT_EQ(cursor->oldScale, before);
  cursor->modal->onCancel();
  EXPECT_EQ(mining::Main::getGameScale(), before);
}

TEST_F(BlueprintPosTest, TheMoveHintNamesOnlyTheUnlockedAxes) {
  struct Case {
    int rangeX, rangeY;
    const char* keys;  // null: no hint
  } cases[] = {{256, 144, " [key=left][key=up][key=down][key=right]"},
               {256, 0, "[key=left][key=right]"},
               {0, 144, "[key=up][key=down]"},
               {0, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rangeX) + "/" + std::to_string(c.rangeY));
    open(true, 16, 16, c.rangeX, c.rangeY);
    auto m = cursor->modal;
    if (!c.keys) {
      EXPECT_FALSE(m->moveText);
    } else {
      ASSERT_TRUE(m->moveText);
      const std::string text = m->moveText->get().toString().std();
      EXPECT_EQ(text.substr(text.size() - std::string(c.keys).size()), c.keys);
    }
    EXPECT_EQ(keyHint(m->placeHint)->key.std(), "select");
    m->onCancel();
  }
}

TEST_F(BlueprintPosTest, ConfirmPlacesOnlyAnAcceptedPositionThenClosesTheWindow) {
  refuseFrom = 32;
  open(false);
  auto modal = cursor->modal;
  ASSERT_TRUE(modal->parentRaw());
  keyHint(modal->placeHint)->use();
  EXPECT_TRUE(placed.empty());
  EXPECT_TRUE(cursor->parentRaw());
  EXPECT_EQ(asked.back(), true);
  refuseFrom = 100000;
  shift = 3;
  keyHint(modal->placeHint)->use();
  EXPECT_EQ(placed, std::vector<std::string>{"35,160"});
  EXPECT_FALSE(cursor->parentRaw());
  EXPECT_FALSE(modal->parentRaw());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(BlueprintPosTest, CancelRunsOnlyWhenTheCursorCanBeCancelled) {
  open(false, 16, 16, 256, 144, false);
  EXPECT_FALSE(cursor->modal->cancelHint);
  cursor->modal->onCancel();
  EXPECT_TRUE(cursor->parentRaw());
  EXPECT_EQ(closed, 0);
  orvexfl::OrvexFL::remove(cursor);
  cursor->modal->doClose();
  open(false);
  ASSERT_TRUE(cursor->modal->cancelHint);
  EXPECT_EQ(keyHint(cursor->modal->cancelHint)->key.std(), "cancel");
  keyHint(cursor->modal->cancelHint)->use();
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(cursor->parentRaw());
}

TEST_F(BlueprintPosTest, APanMovesTheCameraToTheCursorBeforeItsWindowOpens) {
  renderer->set_x(0);
  renderer->set_y(0);
  auto can = rt::nativeFunction([](rt::Args a) {
    return rt::Dynamic(rt::make<placementtest::Point>(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt()));
  });
  cursor = rt::make<BlueprintPos>(renderer, tiles::EmptyTile::get(), rt::String("single"), true, 640, 480, 16, 16,
                                  0.0, 0, can, nullptr, nullptr, nullptr, false, 256, 144, 10);
  // The camera starts where it was; the window is not open yet.
  EXPECT_EQ(renderer->get_x(), 0);
  EXPECT_FALSE(cursor->modal);
  // The pan (10 frames) and the camera's own vertical glide both end.
  frame(80);
  EXPECT_NE(renderer->get_x(), 0);
  ASSERT_TRUE(cursor->modal);
  EXPECT_TRUE(cursor->parentRaw());
}

TEST_F(BlueprintPosTest, TheCameraFollowDoesNotRetargetThePan) {
  renderer->set_x(0);
  renderer->set_y(0);
  auto can = rt::nativeFunction([](rt::Args a) {
    return rt::Dynamic(rt::make<placementtest::Point>(rt::arg(a, 0).toInt(), rt::arg(a, 1).toInt()));
  });
  cursor = rt::make<BlueprintPos>(renderer, tiles::EmptyTile::get(), rt::String("single"), true, 640, 480, 16, 16,
                                  0.0, 0, can, nullptr, nullptr, nullptr, false, 256, 144, 10);
  frame(2);
  const double midX = renderer->get_x(), midY = renderer->get_y();
  // The follow asks for somewhere far away while the pan runs: ignored.
  renderer->centerOn(-4000, -4000, true, true);
  EXPECT_EQ(renderer->get_x(), midX);
  EXPECT_EQ(renderer->get_y(), midY);
  frame(80);
  // The pan still reaches the cursor and opens its window.
  ASSERT_TRUE(cursor->modal);
  EXPECT_LT(renderer->get_x(), 0);
}

TEST_F(BlueprintPosTest, NothingStaysAliveOnceTheCursorIsGone) {
  // A first round makes the texts and tints that stay cached.
  open(false);
  cursor->modal->onCancel();
  cursor = nullptr;
  rt::collectCycles();
  const int64_t before = rt::Object::liveCount();
  open(false);
  hold(6);
  stepX(3);
  cursor->modal->onCancel();
  cursor = nullptr;
  rt::collectCycles();
  EXPECT_LE(rt::Object::liveCount(), before);
}

}  // namespace

RT_REGISTER(Shrub, "placementtest.Shrub", mining::world::Object)
void Shrub::__reflect(rt::ClassBuilder<Shrub>&) {}
