// Display object geometry and appearance: nested transforms with scale,
// rotation and mirroring, the coordinate round trip, the cached world
// transform following changes, colour transforms as copies, concatenated
// alpha, tint and blend mode, sizes and bounds, and setters overridden by
// subclasses being what scripts reach.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/Lib.hpp"
#include "platform/display/BlendMode.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Transform.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

Ref<geom::Point> displayObjectPt(double x, double y) { return rt::make<geom::Point>(x, y); }

Ref<Sprite> box(double w, double h) {
  auto s = rt::make<Sprite>();
  s->get_graphics()->beginFill(0xff0000);
  s->get_graphics()->drawRect(0, 0, w, h);
  s->get_graphics()->endFill();
  return s;
}

class DisplayObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { live_ = rt::Object::liveCount(); }
  void TearDown() override {
    Lib::reset();
    EXPECT_EQ(rt::Object::liveCount(), live_) << "objects leaked";
  }
  int64_t live_ = 0;
};

#define EXPECT_POINT(p, ex, ey)      \
  do {                               \
    auto q_ = (p);                   \
    EXPECT_NEAR(q_->x, (ex), 1e-9);  \
    EXPECT_NEAR(q_->y, (ey), 1e-9);  \
  } while (0)

TEST_F(DisplayObjectTest, NestedScaleRotationAndTranslation) {
  auto parent = rt::make<Sprite>(), child = rt::make<Sprite>();
  parent->addChild(child);
  parent->set_x(100);
  parent->set_y(50);
  parent->set_scaleX(2);
  parent->set_rotation(90);
  child->set_x(10);
  child->set_scaleX(0.5);
  // (4, 0) in the child: (12, 0) in the parent, scaled to (24, 0), turned a
  // quarter toward +y to (0, 24), moved to (100, 74).
  EXPECT_POINT(child->localToGlobal(displayObjectPt(4, 0)), 100, 74);
  EXPECT_POINT(child->globalToLocal(displayObjectPt(100, 74)), 4, 0);

  // The world transform is the child's local matrix followed by the parent's.
  auto expected = child->localMatrix().toMatrix();
  expected->concat(*parent->localMatrix().toMatrix());
  const Affine& w = child->__getWorldTransform();
  EXPECT_NEAR(w.a, expected->a, 1e-12);
  EXPECT_NEAR(w.b, expected->b, 1e-12);
  EXPECT_NEAR(w.c, expected->c, 1e-12);
  EXPECT_NEAR(w.d, expected->d, 1e-12);
  EXPECT_NEAR(w.tx, expected->tx, 1e-12);
  EXPECT_NEAR(w.ty, expected->ty, 1e-12);
}

TEST_F(DisplayObjectTest, NegativeScaleMirrorsAndReadsBack) {
  auto s = box(10, 4);
  s->set_scaleX(-1);
  EXPECT_EQ(s->get_scaleX(), -1);
  EXPECT_POINT(s->localToGlobal(displayObjectPt(3, 1)), -3, 1);
  EXPECT_EQ(s->get_width(), 10);  // sizes stay positive
  auto b = s->getBounds(Lib::stage());
  EXPECT_EQ(b->x, -10);
  EXPECT_EQ(b->width, 10);
  s->set_width(20);  // keeps the mirror
  EXPECT_EQ(s->get_scaleX(), -2);
  s->set_scaleY(-3);
  s->set_rotation(450);
  EXPECT_EQ(s->get_rotation(), 450);  // not wrapped
  // Mirrored in x and y is a half turn: with the extra quarter turn (450),
  // (1, 0) -> (-2, 0) -> (0, -2).
  EXPECT_POINT(s->localToGlobal(displayObjectPt(1, 0)), 0, -2);
}

TEST_F(DisplayObjectTest, GlobalAndLocalRoundTripThroughADeepChain) {
  auto root = Lib::current();
  Ref<DisplayObjectContainer> at = root;
  for (int i = 0; i < 6; ++i) {
    auto s = rt::make<Sprite>();
    s->set_x(3.5 * i - 7);
    s->set_y(11 - i);
    s->set_rotation(33 * i + 7);
    s->set_scaleX(i % 2 ? -1.25 : 0.8);
    s->set_scaleY(1 + 0.1 * i);
    at->addChild(s);
    at = s;
  }
  for (auto [x, y] : {std::pair{0.0, 0.0}, {12.5, -3.0}, {-400.0, 77.25}}) {
    auto g = at->localToGlobal(displayObjectPt(x, y));
    EXPECT_POINT(at->globalToLocal(g), x, y);
    // One level at a time gives the same point.
    auto viaParent =
        at->get_parent()->localToGlobal(displayObjectPt(at->localMatrix().mapX(x, y), at->localMatrix().mapY(x, y)));
    EXPECT_POINT(viaParent, g->x, g->y);
  }
}

TEST_F(DisplayObjectTest, WorldTransformFollowsChangesAboveAndMoves) {
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>(), c = rt::make<Sprite>(), other = rt::make<Sprite>();
  a->addChild(b);
  b->addChild(c);
  c->set_x(1);
  EXPECT_EQ(c->__getWorldTransform().tx, 1);  // computed and cached
  a->set_x(10);
  EXPECT_EQ(c->__getWorldTransform().tx, 11);
  b->set_scaleX(3);
  EXPECT_EQ(c->__getWorldTransform().tx, 13);
  other->set_x(-100);
  other->addChild(c);  // a new parent
  EXPECT_EQ(c->__getWorldTransform().tx, -99);
  b->set_x(5);  // the old chain no longer matters
  EXPECT_EQ(c->__getWorldTransform().tx, -99);
  other->removeChild(c);
  EXPECT_EQ(c->__getWorldTransform().tx, 1);
}

TEST_F(DisplayObjectTest, ColourTransformIsReadAsACopyAndAppliedOnAssignment) {
  auto s = rt::make<Sprite>();
  Ref<Transform> t = s->get_transform();
  Ref<geom::ColorTransform> ct = t->get_colorTransform();
  ct->redMultiplier = 0.5;
  ct->blueOffset = 20;
  EXPECT_EQ(s->getColorTransform()->redMultiplier, 1);  // the copy changed, not the object
  EXPECT_NE(t->get_colorTransform().get(), t->get_colorTransform().get());
  t->set_colorTransform(ct);
  ct->redMultiplier = 0.1;  // the object took the values, not the reference
  EXPECT_EQ(s->getColorTransform()->redMultiplier, 0.5);
  EXPECT_EQ(s->getColorTransform()->blueOffset, 20);
  // Alpha is its own property.
  s->set_alpha(0.25);
  EXPECT_EQ(s->getColorTransform()->alphaMultiplier, 1);
  EXPECT_THROW(t->set_colorTransform(nullptr), rt::Throw);

  // By name, as scripts do it.
  rt::Dynamic tr = rt::Reflect::getProperty(rt::Dynamic(s), "transform");
  rt::Dynamic c2 = rt::Reflect::getProperty(tr, "colorTransform");
  rt::Reflect::setField(c2, "greenMultiplier", 0.75);
  EXPECT_EQ(s->getColorTransform()->greenMultiplier, 1);
  rt::Reflect::setProperty(tr, "colorTransform", c2);
  EXPECT_EQ(s->getColorTransform()->greenMultiplier, 0.75);
  EXPECT_EQ(s->getColorTransform()->redMultiplier, 0.5);
}

TEST_F(DisplayObjectTest, AlphaTintAndBlendModeConcatenateDownTheTree) {
  auto parent = rt::make<Sprite>();
  auto child = rt::make<Shape>();
  parent->addChild(child);
  parent->set_alpha(0.5);
  child->set_alpha(0.5);
  parent->setColorTransform(geom::ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 0));
  child->setColorTransform(geom::ColorTransform(0.5, 1, 1, 1, 10, 0, 0, 0));
  EXPECT_EQ(child->__getWorldAlpha(), 0.25);
  const Tint& t = child->__getWorldTint();
  EXPECT_EQ(t.rm, 0.25);
  EXPECT_EQ(t.ro, 5);  // the child's offset passes through the parent's multiplier
  Ref<geom::ColorTransform> viaScript = child->get_transform()->get_concatenatedColorTransform();
  EXPECT_EQ(viaScript->redMultiplier, 0.25);

  EXPECT_EQ(child->__getWorldBlendMode(), BlendMode::NORMAL);
  parent->set_blendMode(BlendMode::ADD);
  EXPECT_EQ(child->__getWorldBlendMode(), BlendMode::ADD);
  child->set_blendMode(BlendMode::MULTIPLY);
  EXPECT_EQ(child->__getWorldBlendMode(), BlendMode::MULTIPLY);
  parent->set_alpha(1);
  EXPECT_EQ(child->__getWorldAlpha(), 0.5);
  EXPECT_EQ(BlendMode::DIFFERENCE, 3);
}

// Objects without a colour transform of their own (most) report the
// identity; one placed under a tinted ancestor takes on the ancestor's tint,
// and drops it again when the ancestor's tint is reset or it moves under an
// untinted parent.
TEST_F(DisplayObjectTest, WorldTintFollowsTintedAncestorsWhereverTheObjectMoves) {
  auto tinted = rt::make<Sprite>();
  auto plain = rt::make<Sprite>();
  auto middle = rt::make<Sprite>();
  auto leaf = rt::make<Shape>();
  middle->addChild(leaf);
  auto red = [](DisplayObject& o) { return o.__getWorldTint().rm; };
  EXPECT_TRUE(leaf->colorTint().isIdentity());
  EXPECT_TRUE(leaf->__getWorldTint().isIdentity());
  EXPECT_EQ(leaf->getColorTransform()->redMultiplier, 1);

  tinted->setColorTransform(geom::ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 0));
  tinted->addChild(middle);
  EXPECT_EQ(red(*leaf), 0.5);
  EXPECT_TRUE(leaf->colorTint().isIdentity());  // its own is still the identity
  plain->addChild(middle);
  EXPECT_TRUE(leaf->__getWorldTint().isIdentity());
  tinted->addChild(middle);
  EXPECT_EQ(red(*leaf), 0.5);
  tinted->setColorTransform(geom::ColorTransform());
  EXPECT_TRUE(leaf->__getWorldTint().isIdentity());
  tinted->setColorTransform(geom::ColorTransform(1, 1, 1, 1, 0, 0, 30, 0));
  EXPECT_EQ(leaf->__getWorldTint().bo, 30);
  leaf->setColorTransform(geom::ColorTransform(1, 1, 0.5, 1, 0, 0, 0, 0));
  EXPECT_EQ(leaf->__getWorldTint().bm, 0.5);
  EXPECT_EQ(leaf->__getWorldTint().bo, 30);
  middle->removeChild(leaf);
  EXPECT_EQ(leaf->__getWorldTint().bm, 0.5);
  EXPECT_EQ(leaf->__getWorldTint().bo, 0);
  EXPECT_EQ(leaf->getColorTransform()->blueMultiplier, 0.5);
}

TEST_F(DisplayObjectTest, SizesAndBoundsComeFromTheContent) {
  auto s = box(10, 20);
  auto inner = box(4, 4);
  inner->set_x(30);
  s->addChild(inner);
  EXPECT_EQ(s->get_width(), 34);
  EXPECT_EQ(s->get_height(), 20);
  s->set_scaleX(2);
  EXPECT_EQ(s->get_width(), 68);
  s->set_width(17);
  EXPECT_EQ(s->get_scaleX(), 0.5);
  s->set_rotation(90);
  EXPECT_NEAR(s->get_width(), 20, 1e-12);
  auto b = inner->getBounds(s);  // in the parent's own coordinates
  EXPECT_EQ(b->x, 30);
  EXPECT_EQ(b->width, 4);
  auto empty = rt::make<Sprite>();
  empty->set_x(7);
  EXPECT_EQ(empty->get_width(), 0);
  empty->set_width(50);  // nothing to scale
  EXPECT_EQ(empty->get_scaleX(), 1);
  EXPECT_EQ(empty->getBounds(Lib::stage())->x, 7);
}

TEST_F(DisplayObjectTest, HitTestPointUsesBoundsOrShapes) {
  auto s = rt::make<Sprite>();
  auto g = s->get_graphics();
  g->beginFill(0);
  g->drawCircle(50, 50, 10);
  g->endFill();
  s->set_x(100);
  Lib::current()->addChild(s);
  EXPECT_TRUE(s->hitTestPoint(150, 50, true));
  EXPECT_TRUE(s->hitTestPoint(141, 41, false));  // inside the bounding box
  EXPECT_FALSE(s->hitTestPoint(141, 41, true));  // but outside the circle
  EXPECT_FALSE(s->hitTestPoint(50, 50, true));
}

// A sprite that sees every write of scaleX, the way keyframe sprites do.
class FacingSprite : public Sprite {
 public:
  int writes = 0;
  double set_scaleX(double v) override {
    ++writes;
    return Sprite::set_scaleX(v);
  }
};

TEST_F(DisplayObjectTest, ScriptWritesGoThroughOverriddenSetters) {
  auto s = rt::make<FacingSprite>();
  rt::Reflect::setProperty(rt::Dynamic(Ref<Sprite>(s)), "scaleX", -1);
  EXPECT_EQ(s->writes, 1);
  EXPECT_EQ(s->get_scaleX(), -1);
  s->set_width(5);  // the size setters use the virtual setter as well (empty: no write)
  EXPECT_EQ(s->writes, 1);
  s->setLocalMatrix(Affine{2, 0, 0, 3, 4, 5});
  EXPECT_EQ(s->writes, 2);
  EXPECT_EQ(s->get_scaleY(), 3);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Dynamic(Ref<Sprite>(s)), "x").toFloat(), 4);
  rt::Reflect::callField(rt::Dynamic(Ref<Sprite>(s)), "set_scaleX", {rt::Dynamic(1.5)});
  EXPECT_EQ(s->writes, 3);
}

TEST_F(DisplayObjectTest, ClassesAreCreatedAndNamedByTheirFullNames) {
  for (const char* name : {"platform.display.Sprite", "platform.display.Shape", "platform.display.Bitmap",
                           "platform.display.DisplayObjectContainer"}) {
    const rt::ClassInfo* ci = rt::ClassInfo::byName(name);
    ASSERT_NE(ci, nullptr) << name;
    Ref<rt::Object> o = ci->create({});
    EXPECT_EQ(rt::Reflect::className(rt::Dynamic(o)), name);
  }
  rt::Dynamic s(Ref<Sprite>(rt::make<Sprite>()));
  rt::Dynamic g = rt::Reflect::getProperty(s, "graphics");
  rt::Reflect::callField(g, "beginFill", {rt::Dynamic(0xff)});
  rt::Reflect::callField(g, "drawRect", {0, 0, 8, 6});
  EXPECT_EQ(rt::Reflect::getProperty(s, "width").toFloat(), 8);
}

TEST_F(DisplayObjectTest, RotationByQuarterTurnsIsExact) {
  auto s = rt::make<Sprite>();
  for (double r : {90.0, 180.0, 270.0, -90.0, 360.0}) {
    s->set_rotation(r);
    auto p = s->localToGlobal(displayObjectPt(7, 3));
    EXPECT_EQ(p->x, std::round(p->x)) << r;
    EXPECT_EQ(p->y, std::round(p->y)) << r;
  }
  s->set_rotation(-90);
  EXPECT_POINT(s->localToGlobal(displayObjectPt(7, 3)), 3, -7);
}

}  // namespace
