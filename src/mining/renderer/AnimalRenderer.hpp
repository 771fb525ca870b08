#pragma once
// The sprite of one animal of a pen. It shows the animal's idle animation,
// from the "tile" child of the animal's definition or else from the item
// that stands for the animal; while the animal's first product grows and
// the definition names a "growthAnim", it shows that animation with its
// frame at the product's growth (first frame: nothing grown, last: ripe).
// Animals whose definition has no "flip" turn around every 200 time units
// (the first turn at a random point, so a herd does not turn in step);
// flip="pos" mirrors every animal but the pen's first, any other value
// fixes the facing unmirrored.
//
// The pen's sprite makes it (`first`: the pen's first animal) and keeps it
// in the animal's `renderer`. On the stage it listens to the animal's
// "update_crop" (a rebuild) and to its first product's "update_percent"
// (the growth frame); `updates` counts the rebuilds "update_crop" caused.

#include "mining/item/FarmItem.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::item {
class Animal;
}

namespace mining::renderer {

class AnimalRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(AnimalRenderer)

  static constexpr double FPS = 10;
  static constexpr double TURN = 200;

  // The animal is held weakly: it keeps this sprite in its `renderer`.
  AnimalRenderer(const rt::Ref<rt::Object>& animal, bool first);
  explicit AnimalRenderer(rt::EmptyTag) : PlayAnimation(nullptr, rt::String(), FPS, true, nullptr) {}

  // Time units left until the next turn-around.
  double flip = 0;
  bool first = false;
  rt::String growthAnim;
  rt::String idleAnim;
  rt::Ref<item::FarmItem> farmItem;
  // Rebuilds run by the animal's "update_crop".
  int32_t updates = 0;

  rt::Ref<rt::Object> get_animal() const { return animal_.lock(); }
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Rebuilds the sprite from the animal (the event is not read).
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // Moves the growth frame to the first product's growth (the event is not read).
  void update_grow(const rt::Ref<rt::Event>& event = nullptr);
  void advanceFrame(double delta) override;

 private:
  void dropFarmItem();
  void cropUpdated(const rt::Ref<rt::Event>& event);
  rt::WeakRef<rt::Object> animal_;
  rt::Subscription cropUpdated_;
  rt::Subscription percentUpdated_;
  bool fixedFacing_ = false;
};

}  // namespace mining::renderer
