// Frame layers drawn when first needed: placed at once, drawn with the same
// tiles as a layer drawn at once the first time the picture, the bounds, a
// hit test or the script faces ask for it, and never drawn twice.
#include <gtest/gtest.h>

#include "platform/display/Bounds.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Reflect.hpp"
#include "tiles/FrameLayer.hpp"
#include "tiles/TileDataFixture.hpp"

namespace {

using tiles::FrameLayer;
using tiles::TileAnimation;
using tiletest::Drawn;
using tiletest::drawnTiles;

class FrameLayerTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    anim = rt::make<TileAnimation>(rt::String("a"), tiletest::xml(R"(<animation><frame x="1" offsetX="2"/></animation>)"));
  }
  rt::Ref<FrameLayer> lazy() {
    auto l = rt::as<FrameLayer>(
        FrameLayer::layerForFrame(*anim, tiles::FrameDrawer(rt::Dynamic(tile("stone"))), 0, -0.5, 0.5, nullptr, true));
    EXPECT_TRUE(l);
    return l;
  }
  rt::Ref<orvexfl::TileLayer> eager() {
    return rt::as<orvexfl::TileLayer>(anim->createLayerForFrame(rt::Dynamic(tile("stone")), 0, -0.5, 0.5));
  }
  rt::Ref<TileAnimation> anim;
};

TEST_F(FrameLayerTest, PlacedAtOnceAndDrawnAsAnEagerLayerWhenThePictureIsNeeded) {
  auto l = lazy();
  auto e = eager();
  ASSERT_TRUE(l && e);
  EXPECT_EQ(l->get_x(), e->get_x());
  EXPECT_EQ(l->get_y(), e->get_y());
  EXPECT_TRUE(l->drawingPending());
  // The renderer's face draws it.
  ASSERT_NE(l->__getGraphics(), nullptr);
  EXPECT_FALSE(l->drawingPending());
  EXPECT_EQ(drawnTiles(*l), drawnTiles(*e));
  EXPECT_EQ(drawnTiles(*l), (std::vector<Drawn>{{sheet("ground"), 0, 0, 2}}));
  EXPECT_EQ(l->handler->__drawCalls, 1);
  // Asked again, nothing is drawn a second time.
  l->drawNow();
  l->__getGraphics();
  EXPECT_EQ(drawnTiles(*l).size(), 1u);
  EXPECT_EQ(l->handler->__drawCalls, 1);
}

TEST_F(FrameLayerTest, BoundsAndHitTestsSeeTheDrawing) {
  auto e = eager();
  auto bounds = lazy();
  auto parentBounds = [](platform::display::DisplayObject& o) {
    rt::Ref<platform::geom::Rectangle> r = o.getBounds(nullptr);
    return std::vector<double>{r->x, r->y, r->width, r->height};
  };
  EXPECT_EQ(parentBounds(*bounds), parentBounds(*e));
  EXPECT_GT(parentBounds(*e)[2], 0);
  EXPECT_FALSE(bounds->drawingPending());

  auto hit = lazy();
  EXPECT_TRUE(hit->__hitTestOwn(1, 1, false));
  EXPECT_FALSE(hit->drawingPending());
}

TEST_F(FrameLayerTest, ScriptFacesReadTheDrawnFrame) {
  // graphics and handler by name, and a drawing begun by name after the pending one.
  auto byGraphics = lazy();
  rt::Dynamic g = rt::Reflect::getProperty(rt::Dynamic(byGraphics), rt::Atom("graphics"));
  EXPECT_FALSE(byGraphics->drawingPending());
  EXPECT_EQ(g.as<platform::display::Graphics>().get(), byGraphics->get_graphics().get());
  EXPECT_EQ(drawnTiles(*byGraphics).size(), 1u);

  auto byHandler = lazy();
  rt::Dynamic h = rt::Reflect::getProperty(rt::Dynamic(byHandler), rt::Atom("handler"));
  EXPECT_FALSE(byHandler->drawingPending());
  EXPECT_EQ(h.as<orvexfl::TileHandler>().get(), byHandler->handler.get());
  EXPECT_EQ(byHandler->handler->__drawCalls, 1);

  auto begun = lazy();
  rt::Reflect::callField(rt::Dynamic(begun), rt::Atom("beginDraw"), {rt::Dynamic(0)});
  rt::Reflect::callField(rt::Dynamic(begun), rt::Atom("endDraw"), rt::Args());
  EXPECT_FALSE(begun->drawingPending());
  // The script's drawing replaced the frame's, as it would have replaced an eager one.
  EXPECT_TRUE(drawnTiles(*begun).empty());
  begun->__getGraphics();
  EXPECT_TRUE(drawnTiles(*begun).empty());
}

TEST_F(FrameLayerTest, ChildrenAddedBeforeTheDrawingStay) {
  auto l = lazy();
  l->addChild(rt::make<platform::display::Sprite>());
  l->__getGraphics();
  EXPECT_EQ(l->get_numChildren(), 1);
  EXPECT_EQ(drawnTiles(*l).size(), 1u);
}

TEST_F(FrameLayerTest, ThePendingDrawerIsReportedToTheCycleCollectorUntilDrawn) {
  struct Count final : rt::Tracer {
    using rt::Tracer::visit;
    const rt::Object* target = nullptr;
    int seen = 0;
    void visit(const rt::Object* o) override { seen += o == target; }
  };
  auto l = lazy();
  Count c;
  c.target = tile("stone").get();
  l->__traverse(c);
  EXPECT_EQ(c.seen, 1);
  l->drawNow();
  c.seen = 0;
  l->__traverse(c);
  EXPECT_EQ(c.seen, 0);
  // Cleared by the collector, a pending layer draws nothing and stays usable.
  auto cleared = lazy();
  cleared->__clearRefs();
  cleared->drawNow();
  EXPECT_FALSE(cleared->drawingPending());
}

}  // namespace
