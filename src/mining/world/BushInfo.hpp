#pragma once
// The definition of a bush, read from a "bush" element and kept in the
// object-definition registry under its id. It names the item a harvest gives
// and how many (`loot`, `min`..`max`), how far and how fast the plant grows
// (`grown`, `speed`), the tile its sprite is drawn from and the animation of
// each state of the plant. `create` makes a `Bush`; `TreeInfo` extends it.
//
// Growth units: "grown" is read as the attribute x 60 / 15 (a factor of 4),
// the units of the bush's growth, which its renderer (a tile-animation
// player of speed 15) shows directly as the frame position. "speed" is kept
// as written: growth added per unit of frame delta.
//
// Attributes (absent: the value after the colon): "health" (0; unparsable
// 0), "loot" (null), "min" and "max" (1; unparsable 0), "tile" (evaluated as
// a script string, then looked up among the tiles; "No Tile found: " when it
// names none), "grown" (0), "speed" (0), "animation" (the base name, "bush"
// or "tree"), "<state>_anim" (the animation of that state), "width",
// "height" (read by the bush), "tooltip" (the action text reference).
//
// A count drawn from a table that would give less than one item gives no
// loot: a harvest never hands out zero or negative stacks.

#include "mining/world/ObjectInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"

namespace mining::world {

class BushInfo : public ObjectInfo {
 public:
  RT_CLASS(BushInfo)

  // Reads the element's view (see the header); a null view throws.
  explicit BushInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit BushInfo(rt::EmptyTag) : ObjectInfo(rt::EmptyTag{}) {}

  rt::String loot;
  int32_t min = 1;
  int32_t max = 1;
  double grown = 0;
  double speed = 0;
  rt::Ref<tiles::Tile> tile;

  // ---- overrides of ObjectInfo ----
  // A new Bush of this definition at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The grow animation's frame at `grown`.
  rt::Dynamic getIconFrame() override;
  // The definition's tile itself.
  rt::Dynamic createIcon() override;
  // ---- new ----
  // The prefix of the default animation names: "bush".
  virtual rt::String getBase();

  // The animation name of a plant state ("grow", "harvest", ...): the
  // "<state>_anim" attribute, else the definition's own "<id>.<state>" when
  // registered, else "<animation or base>.<state>".
  rt::String getAnim(const rt::String& state);
  // The pixel width of the tile's cell (what a planted bush is centred by);
  // a tile's size without a tile.
  int32_t getTileWidth() const;
  // min + floor((max - min + 1) * r), r uniform in [0, 1) from `random`.
  int32_t getCount();
  // getAnim("grow"), worked out again only when the animation registry
  // changed (the growth step asks it on every tick).
  const rt::String& growAnim();
  // getAnim("hit") and getAnim("idle") the same way (every tree's sprite
  // asks for them when it is made).
  const rt::String& hitAnim();
  const rt::String& idleAnim();

  // The random source of harvest counts (uniform in [0, 1)); null: Math.random.
  static rt::Ref<rt::Function> random;
  // One draw of `random`.
  static double draw();

 protected:
  // Reads the bush fields; kinds call it after their own base reading.
  void readBush();

 private:
  // A state's animation name and the registry it was worked out for.
  struct CachedAnim {
    rt::String name;
    uint64_t generation = ~uint64_t(0);
    bool registry = false;
  };
  const rt::String& cachedAnim(CachedAnim& cache, const rt::String& state);
  CachedAnim grow_, hit_, idle_;
};

}  // namespace mining::world
