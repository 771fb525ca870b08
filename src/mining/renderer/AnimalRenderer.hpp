#pragma once
// The sprite of one animal of a pen: it follows the animal's growth stage
// and item, and the first animal of a pen (`first`) leads the pen's herd
// sounds. The pen's sprite makes it and keeps it in the animal's
// `renderer`; it listens to the animal's "update_crop" while it is on the
// stage and refreshes its stage then.
//
// Interim: a recording stand-in. Nothing is drawn: the sprite keeps its
// animal, `first`, and the fields the real sprite fills (`flip`,
// `growthAnim`, `idleAnim`, `farmItem`, null or false here), and counts the
// refreshes its animal's "update_crop" caused in `updates`.

#include "lerp/LerpSpriteFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class AnimalRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(AnimalRenderer)

  // The animal is held weakly: it keeps this sprite in its `renderer`.
  AnimalRenderer(const rt::Ref<rt::Object>& animal, bool first);
  explicit AnimalRenderer(rt::EmptyTag) {}

  bool flip = false;
  bool first = false;
  rt::Dynamic growthAnim;
  rt::Dynamic idleAnim;
  rt::Dynamic farmItem;
  // Refreshes run by the animal's "update_crop".
  int32_t updates = 0;

  rt::Ref<rt::Object> get_animal() const { return animal_.lock(); }
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // The animal's stage changed.
  void update(const rt::Ref<rt::Event>& event = nullptr);

 private:
  rt::WeakRef<rt::Object> animal_;
  rt::Subscription cropUpdated_;
};

}  // namespace mining::renderer
