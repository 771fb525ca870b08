#pragma once
// The view of the world outside a vehicle, drawn behind the vehicle's
// interior: the area the vehicle stands in (back floor, water, structures,
// front and ore floors, light floor), darkened by 0.35, placed so that the
// outside lines up with the vehicle's place in it, and rebuilt whenever the
// vehicle enters another area. Its `back` layer (the outside's back
// structures) lives in the interior renderer's `parallax_back`.
//
// Each outside structure gets a second sprite for this view in its
// `__backRenderer`, the picture the area map draws for it
// (MapWindow.addStructure), placed into `structures` or `back`. Every stage
// frame those sprites are hidden and the ones in view shown again.

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Area;
class RideableObject;
}  // namespace mining::world

namespace mining::structure {
class Structure;
}

namespace mining::renderer {

class AreaRenderer;

class VehicleAreaRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(VehicleAreaRenderer)

  // The darkness of the outside picture.
  static constexpr double DARKNESS = 0.35;

  VehicleAreaRenderer(const rt::Ref<AreaRenderer>& renderer, const rt::Ref<world::RideableObject>& vehicle);
  ~VehicleAreaRenderer() override;

  rt::Ref<world::RideableObject> vehicle;
  rt::Ref<platform::display::Sprite> back;
  rt::Ref<platform::display::Sprite> structures;
  rt::Ref<world::Area> oldArea;
  // The view of the interior this picture sits in, held weakly: it is this
  // sprite's parent.
  rt::Ref<AreaRenderer> get_renderer() const;
  void set_renderer(const rt::Ref<AreaRenderer>& r);

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // Stops listening to the outside area drawn; oldArea = null.
  void clearArea();
  // Rebuilds the picture of the vehicle's current area; with an event (the
  // vehicle changed area while shown) the sky behind the interior is rebuilt.
  void updateArea(const rt::Ref<rt::Event>& event);
  // Places the picture for the vehicle's position.
  void update(const rt::Ref<rt::Event>& event);
  // Rebuilds the sprite of every outside structure.
  void updateStructures();
  void add_structure(const rt::Ref<rt::Event>& event);
  void rem_structure(const rt::Ref<rt::Event>& event);
  // The per-frame visibility pass over the outside structures.
  void enterFrame(const rt::Ref<rt::Event>& event);

 private:
  void drawStructure(const rt::Ref<structure::Structure>& s);
  rt::WeakRef<AreaRenderer> renderer_;
};

}  // namespace mining::renderer
