/*
 * Draws one row of a recipe list and passes its hovers and clicks on to a weakly held handler.
 * construct either makes the looks and content at once or, for a deferred row, only the bounds and
 * an empty layer that reveal fills later. Drawing asks the virtual display methods, so a derived
 * class must have its own fields set before it calls this construct. The enabled look is separate:
 * construct does not set it, so derived classes call updateEnabled afterwards.
 */
#include "mining/ui/RecipeRendererListButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::ui::_RecipeRenderer {

namespace {

const rt::String kAvailable("available");

}  // namespace

void ListButton::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inv,
                           const rt::Ref<item::Recipe>& r, int32_t width, int32_t height, double x, double y) {
  width_ = width;
  height_ = height;
  // Copied once: changing deferContent after this point has no effect.
  pending_ = deferContent;
  if (pending_) {
    // The place and size at once (the keyboard and the scroll bar need
    // them); the looks wait for reveal.
    rt::Ref<rt::Object> look = LabelFactory::skin().createBG(width, height);
    // This background is made only to be measured and is then dropped. The bounds take its real
    // size, which may differ from the width and height asked for.
    _bounds = rt::make<platform::geom::Rectangle>(x, y, orvexfl::Drawable::widthOf(look),
                                                  orvexfl::Drawable::heightOf(look));
    set_x(x);
    set_y(y);
  } else {
    controls::Button::construct(x, y, LabelFactory::skin().createBG(width, height),
                                LabelFactory::skin().createHover(width, height));
  }
  inventory = inv;
  handler_ = handler;
  recipe = r;
  // Created in both cases, so setEnabledLook has a layer to work on even before the content is
  // drawn.
  text = rt::make<platform::display::Sprite>();
  // Has to come after recipe and inventory are set, since the display methods called from here may
  // read them.
  if (!pending_) drawContent();
  // Added after the looks, so the content lies above them.
  addChild(text);
}

void ListButton::drawContent() {
  rt::Ref<ListButton> self(this);
  // The centre is rounded to a whole pixel: a width of 124 gives 62, and 125 gives 63.
  if (isCentered())
    ItemRenderer::addItemCentered(text, rt::Dynamic(self), std::floor(width_ * 0.5 + 0.5), 0);
  else
    ItemRenderer::addItem(text, rt::Dynamic(self), 2, 0);
  const rt::String count = getCount();
  // A null string means no count; the base getCount answers null, so a row has one only if its
  // class overrides that.
  if (!count.isNull()) {
    auto label = rt::make<orvexfl::TextSprite>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(count)),
                                               rt::make<orvex::text::CharacterPlacer>(width_ - 2, 2), 0x000000, 1,
                                               nullptr);
    text->addChild(label);
  }
}

void ListButton::reveal() {
  if (!pending_) return;
  // Cleared before drawing, so a second call returns at once and an updateEnabled that tests
  // contentPending does its work at the end of this one.
  pending_ = false;
  // The looks as Button::construct makes them, below the content; a row
  // selected before it was shown keeps its hover look.
  bg = orvexfl::Drawable::createOf(LabelFactory::skin().createBG(width_, height_), 0, 0);
  hover = orvexfl::Drawable::createOf(LabelFactory::skin().createHover(width_, height_), 0, 0);
  // `text` is already a child, so the looks are inserted beneath it: bg at 0 and hover at 1 move
  // it to 2. Without a bg the hover look takes 0.
  int32_t at = 0;
  if (bg) {
    bg->set_visible(!hovered_);
    addChildAt(bg, at++);
  }
  if (hover) {
    hover->set_visible(hovered_);
    addChildAt(hover, at);
  }
  drawContent();
  updateEnabled();
}

void ListButton::onHover(bool over) {
  // Recorded even while the row is pending, because reveal uses it to choose which look to show.
  hovered_ = over;
  controls::Button::onHover(over);
  if (rt::Ref<rt::Object> h = handler_.lock())
    controls::ItemHandler::hoverOf(h, over ? rt::Dynamic(recipe) : rt::Dynamic());
}

bool ListButton::onClick() {
  // The strong reference also keeps the handler alive while it is being called.
  rt::Ref<rt::Object> h = handler_.lock();
  if (!h) return true;
  if (!recipe) {
    controls::ItemHandler::selectOf(h, rt::Dynamic());
    return true;
  }
  if (recipe->xml && recipe->xml->exists(kAvailable)) {
    rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
    rt::Ref<Main> game = Main::current();
    // Without a running game or a player, the script gets only the variables made above.
    if (game && game->player) npc::NPCEventHandler::setPlayerVariables(vars, game->player);
    // A failing script is traced there and counts as not available.
    if (!item::Recipe::evalAvailable(recipe->xml->get(kAvailable), vars)) return true;
    // The script may have closed the window (and so dropped the handler).
    h = handler_.lock();
    if (!h) return true;
  }
  controls::ItemHandler::selectOf(h, rt::Dynamic(recipe));
  return true;
}

// Does nothing by itself, so reveal and the renderer can call it on any row, and a class without a
// test of its own keeps its look.
void ListButton::updateEnabled() {}

rt::Dynamic ListButton::createIcon() { return recipe ? recipe->createIcon() : rt::Dynamic(); }

rt::Dynamic ListButton::getName() { return recipe ? recipe->getName() : rt::Dynamic(); }

rt::Dynamic ListButton::getElement() { return rt::Dynamic(); }

rt::String ListButton::getCount() { return rt::String(); }

bool ListButton::isCentered() { return false; }

bool ListButton::handlerEnables(const rt::Dynamic& item) const {
  rt::Ref<rt::Object> h = handler_.lock();
  // Without a handler the answer is false, so a row that depends on it is dimmed.
  return h && controls::ItemHandler::isEnabledOf(h, item);
}

void ListButton::setEnabledLook(bool enabled) {
  const double a = enabled ? 1.0 : ALPHA;
  // Skips the write when nothing changes. Comparing with != is exact here, as 1 and 0.5 have exact
  // binary forms.
  if (text && text->get_alpha() != a) text->set_alpha(a);
}

rt::Ref<rt::Object> ListButton::localPlayer() {
  rt::Ref<Main> game = Main::current();
  return game ? game->player : nullptr;
}

}  // namespace mining::ui::_RecipeRenderer

RT_REGISTER(mining::ui::_RecipeRenderer::ListButton, "com.tamsinvoll.mining.ui._RecipeRenderer.ListButton",
            controls::Button)
void mining::ui::_RecipeRenderer::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::Recipe>, int32_t, int32_t, double,
              double>()
      .implements(item::Iconable::__staticClass())
      .field("recipe", &L::recipe)
      .field("inventory", &L::inventory)
      .field("text", &L::text)
      .property("handler", &L::get_handler, &L::set_handler)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("updateEnabled", &L::updateEnabled)
      .method("createIcon", &L::createIcon)
      .method("getName", &L::getName)
      .method("getElement", &L::getElement)
      .method("getCount", &L::getCount)
      .method("isCentered", &L::isCentered);
}
