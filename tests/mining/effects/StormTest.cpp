// A storm and the sky: the storm-sensitive layers go out while a storm is
// live and come back when it ends, also when a new storm replaces it.
#include "mining/effects/Storm.hpp"

#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "platform/Lib.hpp"

using mining::effects::Storm;
using mining::renderer::Parallax;

namespace {

class StormTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    const std::string text =
        "<parallax id='s'><layer storm='false'><rect color='ffffff' width='8' height='8'/></layer></parallax>";
    Parallax::loadParallax(model_test::view(text));
    renderer = rt::make<mining::renderer::AreaRenderer>(nullptr);
    sky = Parallax::create(nullptr, renderer, rt::String("s"));
  }
  void TearDown() override {
    Storm::instance = nullptr;
    Parallax::instance = nullptr;
    sky = nullptr;
    renderer = nullptr;
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  double alpha() const { return sky->no_storm->get(0)->get_alpha(); }
  rt::Ref<mining::renderer::AreaRenderer> renderer;
  rt::Ref<Parallax> sky;
};

TEST_F(StormTest, TheSkysStormLayersHideWhileAStormIsLive) {
  ASSERT_TRUE(sky && sky->no_storm);
  ASSERT_EQ(alpha(), 1);
  auto first = rt::make<Storm>();
  first->start(30);
  EXPECT_EQ(alpha(), 0);
  // A second storm ends the first and keeps the layers hidden.
  auto second = rt::make<Storm>();
  second->start();
  EXPECT_EQ(Storm::instance.get(), second.get());
  EXPECT_EQ(alpha(), 0);
  // Stopping a storm that is no longer live changes nothing.
  first->stop();
  EXPECT_EQ(alpha(), 0);
  int done = 0;
  second->stop(10, rt::nativeFunction([&](rt::Args) {
                 ++done;
                 return rt::Dynamic();
               }));
  EXPECT_EQ(alpha(), 1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Storm::instance);
}

TEST_F(StormTest, AStormWithoutASkyOnlyBecomesTheLiveOne) {
  Parallax::instance = nullptr;
  auto s = rt::make<Storm>();
  s->start();
  EXPECT_EQ(Storm::instance.get(), s.get());
  s->stop();
  EXPECT_FALSE(Storm::instance);
  EXPECT_EQ(alpha(), 1);
}

}  // namespace
