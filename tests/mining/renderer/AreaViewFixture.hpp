#pragma once
// Shared pieces of the area-picture tests: fresh statics, captured trace
// lines, a manual clock and a 256 x 144 stage; stage frames and frame-hub
// frames stepped by hand; world objects that make a plain keyframe sprite;
// structures of a definition given as XML text.

#include <gtest/gtest.h>

#include <string>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace areaview {

// A world object on a chosen layer whose sprite is a plain keyframe sprite.
class Box : public objects_test::Thing {
 public:
  RT_CLASS(Box)
  Box() = default;
  bool back = false;
  bool isBack() override { return back; }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

class AreaViewFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    platform::Lib::createStage(256, 144);
  }
  void TearDown() override {
    platform::Lib::useSystemTime();
    // What the test showed leaves the stage as the game takes a view down:
    // an area's view hears it and lets go of its area (they hold each other).
    platform::Lib::stage()->removeChildren();
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  // One stage frame (the view pass runs on it).
  static void stageFrame() {
    platform::Lib::advanceTime(20);
    platform::Lib::stage()->broadcastEnterFrame();
  }
  // One frame-hub frame of delta 1 (keyframes, cracks, fades).
  static void hubFrame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      orvexfl::OrvexFL::enter_frame(nullptr);
    }
  }
  // A box of the area at pixel (x, y) on `layer`, added to the area.
  static rt::Ref<Box> box(const rt::Ref<mining::world::Area>& area, int32_t x, int32_t y, int32_t layer = 2) {
    auto b = rt::make<Box>();
    b->layer = layer;
    b->xPos = x;
    b->yTile = y;
    if (area) area->addObject(b);
    return b;
  }
  // A structure of the definition at tile (tx, ty), added to the area.
  static rt::Ref<mining::structure::Structure> structure(const rt::Ref<mining::world::Area>& area,
                                                         const std::string& xml, int32_t tx, int32_t ty) {
    // (tx, ty) is the top-left tile; a structure stands on its bottom row.
    auto info = objects_test::structureInfo(xml);
    auto s = rt::make<mining::structure::Structure>(info, tx * 16, ty * 16 + info->height - 16);
    if (area) area->__addStructure(s, true);
    return s;
  }
  // The renderer of the area, on the stage.
  static rt::Ref<mining::renderer::AreaRenderer> shown(const rt::Ref<mining::world::Area>& area) {
    auto r = rt::make<mining::renderer::AreaRenderer>(area);
    platform::Lib::stage()->addChild(r);
    return r;
  }
};

}  // namespace areaview
