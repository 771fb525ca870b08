#pragma once
// The sprite that carries lights: one child per light definition added,
// the light's tile drawn as a still icon or a looping tile animation,
// centred on the light's offset, scaled by the definition's "scale", turning
// about the torchlight's origin at its "rotateSpeed" (when given) and
// tinted with its colour. Every 6 time units the flickering children all
// take one new random alpha in [0.75, 1) (only while flashing effects are
// allowed, `Main.ALLOW_FLASH`).
//
// A torchlight may follow a link (held weakly): every step it stands at the
// link's position plus its offset mirrored with the link (offX times the
// link's scaleX), takes the link's scaleX, and leaves its parent once the
// link is off the stage (or gone). Vehicles set offX/offY to the rider's
// seat each frame.
//
// `update` rebuilds the lights from one definition; `add` adds one more. A
// null definition, or one whose tile cannot be resolved, adds nothing and
// leaves the torchlight visible only while it has children.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "mining/world/LightInfo.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::effects {

class Torchlight : public lerps::LerpSprite {
 public:
  RT_CLASS(Torchlight)

  static constexpr double FLICKER_PERIOD = 6;
  static constexpr double FLICKER_MIN = 0.75;
  static constexpr double FLICKER_RANGE = 0.25;

  explicit Torchlight(rt::EmptyTag) {}
  explicit Torchlight(const rt::Ref<platform::display::DisplayObject>& link = nullptr,
                      const rt::Ref<world::LightInfo>& definition = nullptr, double offX = 0, double offY = 0);

  rt::WeakRef<platform::display::DisplayObject> link;
  rt::Ref<platform::display::DisplayObject> get_link() const { return link.lock(); }
  void set_link(const rt::Ref<platform::display::DisplayObject>& d) {
    link = d;
    linked = static_cast<bool>(d);
  }
  // Whether a link was given: a link that is gone then counts as off the stage.
  bool linked = false;
  double ct = 0;
  rt::Ref<rt::Array<rt::Ref<platform::display::DisplayObject>>> flicker;
  double offX = 0;
  double offY = 0;
  // The definitions handed to `update` and `add` since the last `update`
  // (null ones left out), in order: what the owner asked to show, also
  // while a tile is missing.
  rt::Ref<rt::Array<rt::Ref<world::LightInfo>>> definitions;

  // The uniform [0, 1) source of the flicker: a stream of its own (not the
  // game's seeded random sequence) unless a test sets one.
  static double (*__random)();

  // The sprite of one light tile: its icon, or the looping animation at fps
  // frames per time unit, scaled and centred on (offsetX, offsetY).
  static rt::Ref<platform::display::DisplayObject> create(const rt::Ref<tiles::Tile>& tile, int32_t offsetX,
                                                          int32_t offsetY, const rt::String& animation, double fps,
                                                          double scale = 1.0);

  void update(const rt::Ref<world::LightInfo>& definition);
  void add(const rt::Ref<world::LightInfo>& definition);
  void init(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
};

}  // namespace mining::effects
