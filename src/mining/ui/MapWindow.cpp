#include "mining/ui/MapWindow.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<MapWindow>>> MapWindow::opened;

MapWindow::MapWindow(const rt::Ref<rt::Object>& container, double centerX, double centerY, const rt::Ref<world::Area>& area,
                     const rt::Ref<orvex::common::mutables::Mutable>& title)
    : PlainWindow(container),
      centerX(centerX), centerY(centerY), area(rt::Ref<rt::Object>(area)), title(title) {
  if (opened) opened->push(rt::Ref<MapWindow>(this));
}

rt::Ref<platform::display::DisplayObject> MapWindow::addStructure(
    const rt::Ref<platform::display::DisplayObjectContainer>& structures,
    const rt::Ref<platform::display::DisplayObjectContainer>& back, const rt::Ref<structure::Structure>& s, int32_t) {
  if (!s) return nullptr;
  rt::Ref<platform::display::DisplayObject> sprite = s->createRenderer();
  if (!sprite) return nullptr;
  // A new sprite is unplaced: it stands where the structure's own sprite would.
  sprite->set_x(s->getRendererX());
  sprite->set_y(s->getRendererY());
  const rt::Ref<platform::display::DisplayObjectContainer>& layer = s->isBack() ? back : structures;
  if (layer) layer->addChild(sprite);
  return sprite;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MapWindow, "com.tamsinvoll.mining.ui.MapWindow", mining::ui::PlainWindow)
void mining::ui::MapWindow::__reflect(rt::ClassBuilder<MapWindow>& b) {
  using C = MapWindow;
  b.ctor<rt::Ref<rt::Object>, double, double, rt::Ref<world::Area>, rt::Ref<orvex::common::mutables::Mutable>>()
      .field("centerX", &C::centerX)
      .field("centerY", &C::centerY)
      .field("title", &C::title)
      .staticMethod("addStructure", &C::addStructure)
      .staticField("opened", &C::opened);
}
