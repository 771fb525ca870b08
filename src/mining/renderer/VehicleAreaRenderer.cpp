#include "mining/renderer/VehicleAreaRenderer.hpp"

#include "lerp/DarkenKeyframe.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"

namespace mining::renderer {

VehicleAreaRenderer::VehicleAreaRenderer(const rt::Ref<AreaRenderer>& renderer,
                                         const rt::Ref<world::RideableObject>& vehicle)
    : vehicle(vehicle), renderer(renderer) {
  if (!vehicle) rt::throwString("Null Object Reference");
  lerps::DarkenKeyframe::setDarkness(rt::Ref<platform::display::DisplayObject>(this), DARKNESS);
  back = rt::make<platform::display::Sprite>();
}

VehicleAreaRenderer::~VehicleAreaRenderer() = default;

void VehicleAreaRenderer::init(const rt::Ref<rt::Event>& event) { LerpSpriteFL::init(event); }

void VehicleAreaRenderer::destroy(const rt::Ref<rt::Event>& event) { LerpSpriteFL::destroy(event); }

void VehicleAreaRenderer::clearArea() { oldArea = nullptr; }

void VehicleAreaRenderer::updateArea(const rt::Ref<rt::Event>&) {}

void VehicleAreaRenderer::update(const rt::Ref<rt::Event>&) {}

void VehicleAreaRenderer::updateStructures() {}

void VehicleAreaRenderer::add_structure(const rt::Ref<rt::Event>&) {}

void VehicleAreaRenderer::rem_structure(const rt::Ref<rt::Event>&) {}

void VehicleAreaRenderer::enterFrame(const rt::Ref<rt::Event>&) {}

void VehicleAreaRenderer::drawStructure(const rt::Ref<structure::Structure>&) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::VehicleAreaRenderer, "com.tamsinvoll.mining.renderer.VehicleAreaRenderer",
            lerps::LerpSpriteFL)
void mining::renderer::VehicleAreaRenderer::__reflect(rt::ClassBuilder<VehicleAreaRenderer>& b) {
  using R = VehicleAreaRenderer;
  b.ctor<rt::Ref<AreaRenderer>, rt::Ref<world::RideableObject>>()
      .field("vehicle", &R::vehicle)
      .field("back", &R::back)
      .field("structures", &R::structures)
      .field("oldArea", &R::oldArea)
      .field("renderer", &R::renderer)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("clearArea", &R::clearArea)
      .method("updateArea", &R::updateArea)
      .method("update", &R::update)
      .method("updateStructures", &R::updateStructures)
      .method("add_structure", &R::add_structure)
      .method("rem_structure", &R::rem_structure)
      .method("enterFrame", &R::enterFrame);
}
