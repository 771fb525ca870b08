#pragma once
// A small compass on the HUD that points from the local player towards one
// world object, so the player can find it while it is off screen: the
// "locator" tile as its face and a short red needle from the face's centre
// that turns towards the target on every frame.
//
// The compass stands at (256 - Tile.SIZE, Tile.SIZE + 2). Its needle is a
// line of 8 pixels pointing right at rotation 0 (screen y grows downwards, so
// 90 points down), from (8, 8), the centre of the 16 x 16 face.
//
// Each frame, after the keyframe step: the player's area is that of the
// vehicle it rides, else its own, and distances are measured from the centre
// of the ridden vehicle, else of the player. The needle aims at the target
// when the target is in that area; at the vehicle whose interior holds the
// target when that vehicle is in the area; at the vehicle a target player
// rides when that vehicle is in the area; otherwise the needle is hidden and
// the face stays. In a looping area the horizontal distance is taken the
// shorter way across the seam, so the needle never points the long way round.
//
// A missing "locator" tile is logged by the tile registry ("No Tile found: ")
// and leaves the compass without a face.

#include "lerp/LerpSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Object;
}

namespace mining::ui {

class ObjectLocator : public lerps::LerpSprite {
 public:
  RT_CLASS(ObjectLocator)

  static constexpr int32_t NEEDLE_COLOR = 0xFF0000;

  ObjectLocator(const rt::Ref<Player>& from, const rt::Ref<world::Object>& to);
  explicit ObjectLocator(rt::EmptyTag);
  ~ObjectLocator() override;

  // The player the compass belongs to (the local player).
  rt::Ref<Player> from;
  // The object pointed at.
  rt::Ref<world::Object> to;
  // The needle.
  rt::Ref<platform::display::Sprite> line;

  // The keyframe step, then the needle turned towards the target or hidden.
  void handle_frame(const rt::Ref<rt::Event>& event) override;

  // The area the compass measures in: the ridden vehicle's area, else the
  // player's own (null without a player).
  static rt::Ref<rt::Object> areaOf(const rt::Ref<Player>& player);
  // The thing the needle aims at for `to` seen from area `a`: the target, the
  // vehicle whose interior holds it, or the vehicle a target player rides;
  // null when none of them is in `a`.
  static rt::Ref<world::Object> aimOf(const rt::Ref<world::Object>& to, const rt::Ref<rt::Object>& a);
  // The needle's rotation in degrees from the centre of `reference`'s bounds
  // to the centre of `target`'s, the horizontal distance taken the shorter
  // way across the seam of a looping area `a`.
  static double angleTo(const rt::Ref<world::Object>& reference, const rt::Ref<world::Object>& target,
                        const rt::Ref<rt::Object>& a);
};

}  // namespace mining::ui
