#pragma once
// The light layer of an area's display: shows the sprite of every light in
// the area's light list (Light.getRenderer) and follows the list's "added"
// and "removed" events until destroy.
//
// Interim: the layer only holds the light sprites; blending the light over
// the darkness of the area comes with area rendering.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class LightRenderer : public platform::display::Sprite {
 public:
  RT_CLASS(LightRenderer)

  // Shows the lights already in the area's list and follows it.
  explicit LightRenderer(const rt::Ref<world::Area>& area);
  explicit LightRenderer(rt::EmptyTag) {}

  rt::WeakRef<world::Area> area;

  rt::Ref<world::Area> get_area() const;
  // Stops following the list and drops every sprite shown.
  void destroy();

  // Listeners of the light list ("added" / "removed", the light as value).
  void onAdded(const rt::Ref<rt::Event>& e);
  void onRemoved(const rt::Ref<rt::Event>& e);

 private:
  rt::Subscription added_;
  rt::Subscription removed_;
};

}  // namespace mining::renderer
