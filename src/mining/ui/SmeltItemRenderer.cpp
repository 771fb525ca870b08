#include "mining/ui/SmeltItemRenderer.hpp"

#include "mining/item/Recipe.hpp"

namespace mining::ui {

rt::Ref<platform::display::Sprite> SmeltItemRenderer::incompleteIcon(const rt::Ref<item::Recipe>& recipe) {
  auto holder = rt::make<platform::display::Sprite>();
  holder->set_name(rt::String("incomplete"));
  if (recipe && recipe->creates)
    if (auto icon = recipe->creates->createIcon().as<platform::display::DisplayObject>()) holder->addChild(icon);
  return holder;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltItemRenderer, "com.tamsinvoll.mining.ui.SmeltItemRenderer", platform::display::Sprite)
void mining::ui::SmeltItemRenderer::__reflect(rt::ClassBuilder<mining::ui::SmeltItemRenderer>& b) {
  using T = mining::ui::SmeltItemRenderer;
  b.ctor<>().staticMethod("incompleteIcon", &T::incompleteIcon);
}
