#pragma once
// The light sources of an area: one sprite per light of the area's light
// list (`Light.getRenderer`), in the order they were added. The sprite lives
// inside the darkness pass, where each light sprite is added into the light
// factor and brightens the scene around it.
//
// The list is followed only while the renderer is on the stage: `init`
// (joining) drops what it showed, listens to the list's "added"/"removed"
// and rebuilds its children from the list; `destroy` (leaving) stops
// listening and keeps the children.

#include "orvex/pack/AABBObjectList.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace mining::world {
class Light;
}

namespace mining::renderer {

class LightRenderer : public orvexfl::InitSprite {
 public:
  RT_CLASS(LightRenderer)

  explicit LightRenderer(const rt::Ref<orvex::pack::AABBObjectList>& lights);
  explicit LightRenderer(rt::EmptyTag) {}

  // The area's light list; it dispatches "added" and "removed" with the light.
  rt::Ref<orvex::pack::AABBObjectList> lights;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Removes every child, then shows each light of the list in its order.
  void updateLights();
  // Adds the light's sprite as the last child (nothing when it has none).
  void addLight(const rt::Ref<world::Light>& light);
  // Listeners of the list: the light is the event's value.
  void add_light(const rt::Ref<rt::Event>& event);
  void rem_light(const rt::Ref<rt::Event>& event);

 private:
  rt::Subscription added_;
  rt::Subscription removed_;
};

}  // namespace mining::renderer
