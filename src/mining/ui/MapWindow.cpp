#include "mining/ui/MapWindow.hpp"

#include "mining/structure/Structure.hpp"

namespace mining::ui {

rt::Ref<platform::display::DisplayObject> MapWindow::addStructure(
    const rt::Ref<platform::display::DisplayObjectContainer>&,
    const rt::Ref<platform::display::DisplayObjectContainer>&, const rt::Ref<structure::Structure>&, int32_t) {
  return nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MapWindow, "com.tamsinvoll.mining.ui.MapWindow", rt::Object)
void mining::ui::MapWindow::__reflect(rt::ClassBuilder<MapWindow>& b) {
  b.ctor<>().staticMethod("addStructure", &MapWindow::addStructure);
}
