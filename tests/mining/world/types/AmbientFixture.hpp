/*
 * Builds a controlled setting for ambient creatures on top of the local player fixture, whose
 * set-up must run first because it supplies the application object used here. One blank 16 x 16
 * sheet backs the bird tile, and every animation registered here plays on that tile. Both creature
 * classes draw their random numbers from the same queue, `rolls`, which a test fills before it
 * makes or steps a creature.
 */
#pragma once
// The running game with an area for the ambient creatures of scenes: a tile
// "bird" with a sheet, its animations (lengths in time units: idle 20, hop
// 12, leap 8, fly 10, land 6), "bird.flutter" and "moth.idle", a scripted
// random source for both creatures.

#include <deque>
#include <string>

#include "lerp/PositionKeyframe.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/types/Bird.hpp"
#include "mining/world/types/Random.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/TileData.hpp"

namespace ambient_test {

class AmbientFixture : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("bird"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='bird'/>")));
    tile = tiles::Tile::_get(rt::String("bird"));
    auto sheet = rt::make<orvexfl::AutoTileBitmap>(rt::String("bird"),
                                                   rt::make<platform::display::BitmapData>(16, 16, true, 0), 16, 16,
                                                   nullptr);
    tile->base = rt::make<tiles::TileData>(sheet, 0, 0, nullptr);
    struct Anim {
      const char* id;
      int length;
    };
    for (const Anim& a : {Anim{"bird.idle", 20}, Anim{"bird.hop", 12}, Anim{"bird.leap", 8}, Anim{"bird.fly", 10},
                          Anim{"bird.land", 6}, Anim{"bird.flutter", 10}, Anim{"moth.idle", 10}})
      tiles::TileAnimation::setAnimation(
          rt::String(a.id), rt::Xml::parseElement(rt::String(std::string("<animation tile='bird' count='1' length='") +
                                                             std::to_string(a.length) + "'/>")));
    // Rolls are taken from the front, and an empty queue answers 0.9. With rolls = {0.4} the first
    // draw gives 0.4 and the next one 0.9, whichever creature asks.
    auto draw = rt::fn([this]() {
      if (rolls.empty()) return 0.9;
      const double r = rolls.front();
      rolls.pop_front();
      return r;
    });
    mining::world::types::Bird::random = draw;
    mining::world::types::Random::random = draw;
    // Noon lies within the hours 5 to 20 in which the bird tests expect a bird to be visible.
    app->game_time = 12;
  }
  void TearDown() override {
    tile = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<rt::Xml> element(const std::string& attrs) {
    return rt::Xml::parseElement(rt::String("<tile " + attrs + "/>"));
  }
  // Whether a position keyframe is under way.
  static bool moving(lerps::LerpSpriteBase& s) {
    // Tracks are looked up by keyframe class, so a creature that only fades does not count as
    // moving. The null checks cover a sprite without tracks.
    return s.tracks && s.tracks->tracks &&
           s.tracks->tracks->exists(lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass()));
  }
  static void step(lerps::LerpSpriteBase& s, int frames) {
    for (int i = 0; i < frames; ++i) s.advanceFrame(1);
  }

  rt::Ref<tiles::Tile> tile;
  std::deque<double> rolls;
};

}  // namespace ambient_test
