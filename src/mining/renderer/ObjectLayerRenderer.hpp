#pragma once
// The sprites of an area's world objects, sorted into the eight object
// layers: layer 0 is the area renderer's `back` sprite, layers 1..7 are this
// container's children (child i holds layer i + 1, made on demand), so their
// order on screen is the layer order. While on the stage it follows the
// object list's "add_object" / "rem_object" and rebuilds its content from
// the list each time it joins the stage. A removed object's sprite fades out
// over 10 frames before it leaves the display list; with a killer it first
// turns fully opaque and then hands over to the death effect.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "orvexfl/InitSprite.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Object;
class ObjectLayer;
class RemoveEvent;
}  // namespace mining::world

namespace mining::renderer {

class ObjectLayerRenderer : public orvexfl::InitSprite {
 public:
  RT_CLASS(ObjectLayerRenderer)

  ObjectLayerRenderer(const rt::Ref<AreaRenderer>& area, const rt::Ref<world::ObjectLayer>& layer);
  ~ObjectLayerRenderer() override;

  // The area renderer it belongs to (held weakly: that renderer holds this).
  rt::WeakRef<AreaRenderer> area;
  rt::Ref<world::ObjectLayer> layer;

  rt::Ref<AreaRenderer> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<AreaRenderer>& a) { area = a; }

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Removes every layer sprite, then shows each object of the list in order.
  void updateObjects();
  void add_object(const rt::Ref<orvexfl::events::ObjectEvent>& event);
  // Shows the object's sprite in its layer (a sprite still shown elsewhere
  // fades out and the object gets a new one).
  void addObject(const rt::Ref<world::Object>& o);
  // The sprite of object layer n (0: the area renderer's back sprite).
  rt::Ref<platform::display::Sprite> getLayer(int32_t n);
  void rem_object(const rt::Ref<world::RemoveEvent>& event);
  // The death effect, with the action flag the removal saw in force while
  // it runs; the flag held before is put back afterwards.
  void kill(const rt::Ref<world::RemoveEvent>& event, const rt::Ref<world::Object>& o,
            const rt::Ref<lerps::LerpSpriteBase>& sprite, bool actionFlag);

  // Hands a sprite over to a fade-out: keyframe sprites driven by someone
  // else are detached from it and stepped by the frame hub, then the alpha
  // falls to 0 over `frames` frames (unless an alpha animation runs already)
  // and the sprite leaves whatever parent it has then.
  static void fadeOut(const rt::Ref<platform::display::DisplayObject>& sprite, int32_t frames, bool keepAlpha);
  // Stops a keyframe sprite's own driving so that the frame hub steps it.
  static void prepareFade(const rt::Ref<platform::display::DisplayObject>& sprite);

 private:
  // Makes the object's sprite when it has none, tints and places it.
  static void giveSprite(world::Object& o);
  rt::Ref<rt::Function> addListener_;
  rt::Ref<rt::Function> remListener_;
};

}  // namespace mining::renderer
