#pragma once
// The start of the tests of tooltip, rideable and moving world objects: the
// area fixture's fresh world, a running application object (constructor
// only) whose local player can be set, and a plain tooltip object kind of a
// chosen size that may offer an action and records the hooks it gets.

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/world/TooltipObject.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace ridetest {

// A tooltip object on layer 0 that blocks nothing; offers `action` (null: none).
class Prop : public mining::world::TooltipObject {
 public:
  RT_CLASS(Prop)
  Prop(int32_t x, int32_t y, int32_t w = 16, int32_t h = 16);
  explicit Prop(rt::EmptyTag) : TooltipObject(rt::EmptyTag{}) {}
  rt::Dynamic action;
  std::vector<std::string> hooks;
  int32_t getLayer() override { return 0; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  rt::Dynamic getAction(const rt::Ref<rt::Object>&) override { return action; }
  void onMoveTalk(const rt::Ref<rt::Object>&) override { hooks.push_back("onMoveTalk"); }
};

class RideFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A player at (x, y) pixels, not in an area; `local` makes it Main.player.
  rt::Ref<mining::Player> player(double x, double y, bool local = false);
  // An initialised area of no definition (loop width in tiles, -1: none).
  static rt::Ref<mining::world::Area> area(int32_t loop = -1);

  rt::Ref<mining::Main> app;
};

}  // namespace ridetest
