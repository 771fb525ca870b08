#include "mining/ui/SmeltItemRenderer.hpp"

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltItem.hpp"

namespace mining::ui {

SmeltItemRenderer::SmeltItemRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}
rt::Ref<platform::display::DisplayObject> SmeltItemRenderer::create(const rt::Dynamic&, double, double) {
  return nullptr;
}
void SmeltItemRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}
double SmeltItemRenderer::getWidth() { return WIDTH; }
double SmeltItemRenderer::getHeight(const rt::Dynamic&) { return HEIGHT; }
rt::Ref<platform::display::DisplayObject> SmeltItemRenderer::incompleteIcon(const rt::Ref<item::Recipe>&) {
  return nullptr;
}

Progress::Progress(const rt::Ref<rt::Object>& handler, bool c) : craft(c), handler_(handler) {}
rt::Ref<platform::display::DisplayObject> Progress::create(const rt::Dynamic&, double, double) { return nullptr; }
void Progress::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}
double Progress::getWidth() { return SmeltItemRenderer::WIDTH; }
double Progress::getHeight(const rt::Dynamic&) { return HEIGHT; }

namespace _SmeltItemRenderer {
ListButton::ListButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::RecipeCount>& i, double x, double y)
    : controls::Button(x, y, nullptr, nullptr), item(i), handler_(handler) {}
void ListButton::onHover(bool over) { controls::Button::onHover(over); }
bool ListButton::onClick() { return true; }
}  // namespace _SmeltItemRenderer

SmeltItemButton::SmeltItemButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::SmeltItem>& i, double x,
                                 double y, bool)
    : ListButton(handler, nullptr, x, y), smelt_item(i) {}
SmeltItemButton::~SmeltItemButton() = default;
bool SmeltItemButton::onClick() { return true; }
void SmeltItemButton::init(const rt::Ref<rt::Event>&) {}
void SmeltItemButton::destroy(const rt::Ref<rt::Event>&) {}
void SmeltItemButton::update(const rt::Ref<rt::Event>&) {}
double SmeltItemButton::fractionDone(const rt::Ref<item::SmeltItem>&) { return 0; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltItemRenderer, "com.tamsinvoll.mining.ui.SmeltItemRenderer", rt::Object)
void mining::ui::SmeltItemRenderer::__reflect(rt::ClassBuilder<mining::ui::SmeltItemRenderer>& b) {
  using T = mining::ui::SmeltItemRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &T::get_handler, &T::set_handler);
  controls::ListItemRenderer::reflectOn(b);
  b.staticMethod("incompleteIcon", &T::incompleteIcon);
}

RT_REGISTER(mining::ui::Progress, "com.tamsinvoll.mining.ui.Progress", rt::Object)
void mining::ui::Progress::__reflect(rt::ClassBuilder<mining::ui::Progress>& b) {
  using T = mining::ui::Progress;
  b.ctor<rt::Ref<rt::Object>, bool>().property("handler", &T::get_handler, &T::set_handler).field("craft", &T::craft);
  controls::ListItemRenderer::reflectOn(b);
}

RT_REGISTER(mining::ui::_SmeltItemRenderer::ListButton, "com.tamsinvoll.mining.ui._SmeltItemRenderer.ListButton",
            controls::Button)
void mining::ui::_SmeltItemRenderer::ListButton::__reflect(
    rt::ClassBuilder<mining::ui::_SmeltItemRenderer::ListButton>& b) {
  using T = mining::ui::_SmeltItemRenderer::ListButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::item::RecipeCount>, double, double>()
      .field("item", &T::item)
      .method("onHover", &T::onHover)
      .method("onClick", &T::onClick);
}

RT_REGISTER(mining::ui::SmeltItemButton, "com.tamsinvoll.mining.ui.SmeltItemButton",
            mining::ui::_SmeltItemRenderer::ListButton)
void mining::ui::SmeltItemButton::__reflect(rt::ClassBuilder<mining::ui::SmeltItemButton>& b) {
  using T = mining::ui::SmeltItemButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::item::SmeltItem>, double, double, bool>()
      .field("progress", &T::progress)
      .field("smelt_item", &T::smelt_item)
      .method("onClick", &T::onClick)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("update", &T::update);
}
