#include "mining/ui/MapWindow.hpp"

#include "mining/structure/Structure.hpp"

namespace mining::ui {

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

RT_REGISTER(mining::ui::MapWindow, "com.tamsinvoll.mining.ui.MapWindow", rt::Object)
void mining::ui::MapWindow::__reflect(rt::ClassBuilder<MapWindow>& b) {
  b.ctor<>().staticMethod("addStructure", &MapWindow::addStructure);
}
