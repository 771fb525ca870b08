// Cloud layers: the first layout, drift and replacement on the stage's
// frames, the tile sequence carried over from the previous layer, and the
// layers that cannot show clouds.
#include <gtest/gtest.h>

#include <string>

#include "mining/renderer/Clouds.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/Tile.hpp"

using mining::renderer::Clouds;
using model_test::element;

namespace {

double scripted = 0;

class CloudsTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    for (const char* id : {"c0", "c1", "c2", "c3"})
      tiles::Tile::setTile(rt::String(id), rt::String(""), element(std::string("<tile id='") + id + "'/>"));
    saved = Clouds::random;
    Clouds::random = [] { return scripted; };
    scripted = 0.5;
  }
  void TearDown() override {
    Clouds::random = saved;
    Clouds::last = nullptr;
    // The clouds leave the stage as the game takes its sky down, and let go
    // of what they hold for showing.
    platform::Lib::stage()->removeChildren();
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  static rt::Ref<Clouds> make(const std::string& text) { return rt::make<Clouds>(element(text)); }
  static void frames(int n, double delta = 1) {
    orvexfl::OrvexFL::frameTime = delta;
    for (int i = 0; i < n; i++) platform::Lib::stage()->broadcastEnterFrame();
  }
  double (*saved)() = nullptr;
};

TEST_F(CloudsTest, FirstLayoutSpreadsTheCloudsAcrossTheSky) {
  auto c = make("<clouds><tile id='c0'/><tile id='c1'/></clouds>");
  EXPECT_EQ(c->count, 3);
  EXPECT_DOUBLE_EQ(c->get_alpha(), 0.95);
  platform::Lib::stage()->addChild(c);
  ASSERT_EQ(c->get_numChildren(), 3);
  const double xs[] = {0, 102, 204};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(c->getChildAt(i)->get_x(), xs[i]);
    EXPECT_EQ(c->getChildAt(i)->get_y(), 20);  // floor(0.5 * 40 + 0.5)
  }
  EXPECT_EQ(c->kind, 1);  // c0, c1, c0 taken
  EXPECT_EQ(Clouds::last.get(), c.get());
}

TEST_F(CloudsTest, CloudsDriftOnePixelEveryTenUnitsAndAreReplacedAtTheRightEdge) {
  auto c = make("<clouds count='1'><tile id='c0'/></clouds>");
  platform::Lib::stage()->addChild(c);
  auto cloud = c->getChildAt(0);
  cloud->set_x(-51);
  frames(9);
  EXPECT_EQ(cloud->get_x(), -51);
  frames(1);
  EXPECT_EQ(cloud->get_x(), -52);  // -52 + 53 > 0: stays
  EXPECT_EQ(c->get_numChildren(), 1);
  frames(10);
  EXPECT_EQ(c->get_numChildren(), 0);  // at -53 it has left
  scripted = 0.99;
  frames(1);
  ASSERT_EQ(c->get_numChildren(), 1);
  EXPECT_EQ(c->getChildAt(0)->get_x(), 256);
  EXPECT_EQ(c->getChildAt(0)->get_y(), 40);
  // With the time scale at 0 the clouds stand still.
  frames(50, 0);
  EXPECT_EQ(c->getChildAt(0)->get_x(), 256);
  // Off the stage they stop as well.
  platform::Lib::stage()->removeChild(c);
  frames(20);
  EXPECT_EQ(c->getChildAt(0)->get_x(), 256);
}

TEST_F(CloudsTest, ANewLayerContinuesThePreviousOne) {
  auto first = make("<clouds count='3'><tile id='c0'/><tile id='c1'/><tile id='c2'/><tile id='c3'/></clouds>");
  platform::Lib::stage()->addChild(first);
  first->getChildAt(1)->set_y(7);
  first->kind = 1;
  auto second = make("<clouds count='3'><tile id='c0'/><tile id='c1'/><tile id='c2'/><tile id='c3'/></clouds>");
  EXPECT_EQ(second->kind, 2);  // 1 - 3 + 4
  platform::Lib::stage()->removeChild(first);
  platform::Lib::stage()->addChild(second);
  ASSERT_EQ(second->get_numChildren(), 3);
  EXPECT_EQ(second->getChildAt(1)->get_x(), 102);
  EXPECT_EQ(second->getChildAt(1)->get_y(), 7);
  // Coming back onto the stage as the last layer, each cloud keeps the
  // place it was just given: the right edge.
  platform::Lib::stage()->removeChild(second);
  platform::Lib::stage()->addChild(second);
  for (int i = 0; i < 3; i++) EXPECT_EQ(second->getChildAt(i)->get_x(), 256);
}

TEST_F(CloudsTest, LayersThatCannotShowCloudsStayEmpty) {
  struct Case {
    std::string xml;
    int count;
    const char* log;
  };
  for (const Case& k : {Case{"<clouds><tile id='gone'/></clouds>", 3, "No Tile found: gone"},
                        Case{"<clouds count='many'><tile id='c0'/></clouds>", 0, nullptr},
                        Case{"<clouds count='100000'><tile id='c0'/></clouds>", Clouds::MAX_COUNT,
                             "Warning: Clouds count 100000 capped to 64"}}) {
    model_test::traces().clear();
    Clouds::last = nullptr;
    auto c = make(k.xml);
    EXPECT_EQ(c->count, k.count) << k.xml;
    if (k.log) { EXPECT_TRUE(traced(k.log)) << k.xml; }
    platform::Lib::stage()->addChild(c);
    frames(1);
    if (c->tiles->length() == 0) {
      EXPECT_EQ(c->get_numChildren(), 0) << k.xml;
      EXPECT_EQ(c->kind, 0) << k.xml;
      EXPECT_FALSE(c->addCloud()) << k.xml;
    } else {
      EXPECT_EQ(c->get_numChildren(), k.count) << k.xml;
    }
    platform::Lib::stage()->removeChild(c);
  }
  // A layer without tiles after one with tiles starts at kind 0.
  auto with = make("<clouds><tile id='c0'/><tile id='c1'/></clouds>");
  platform::Lib::stage()->addChild(with);
  EXPECT_EQ(make("<clouds/>")->kind, 0);
}

}  // namespace
