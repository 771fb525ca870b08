#pragma once
// The sprite of a lair: the lair's idle animation from its definition's
// tile, with a container over it holding the housed animal's idle
// animation at ("animalX", "animalY"). The animal's look comes from the
// first "familiar" child of its item definition: "tile" names the tile,
// "animation" the animation whose ".idle" loops at 10 frames a second. The
// container is rebuilt on every "updated" of the lair while the sprite is
// on the stage; an animal without a "familiar" element shows nothing, and
// a tile that is not registered is reported and plays without a tile.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {
class Lair;
}

namespace mining::structure::_Lair {

class LairRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(LairRenderer)

  explicit LairRenderer(const rt::Ref<Lair>& lair);

  rt::Ref<Lair> lair;
  // Holds the animal's animation; a child of the sprite.
  rt::Ref<platform::display::Sprite> animal;
  int32_t animal_x = 0;
  int32_t animal_y = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Rebuilds the animal's animation.
  void update(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::Subscription updated_;
};

}  // namespace mining::structure::_Lair
