// The title tab of windows and panels.
#include <cmath>

#include "mining/Main.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/WindowFactory.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

rt::Ref<platform::display::Sprite> InventoryWindow::addLabel(
    const rt::Ref<platform::display::DisplayObjectContainer>& parent,
    const rt::Ref<orvex::common::mutables::Mutable>& text, double width, double offset, int32_t w, int32_t h) {
  if (!parent) rt::throwNullReference();
  auto tab = rt::make<platform::display::Sprite>();
  const bool empty = !text || text->get().isNull() || text->get().toString().length() == 0;
  // A title wider than the panel (a long title, or a language with longer
  // words) widens the panel around it, so that it stays on one line within
  // the frame instead of wrapping out of the tab.
  if (!empty) {
    auto line = rt::make<orvexfl::TextSprite>(text, rt::make<orvex::text::CharacterPlacer>(0, 0), 0x000000, 1, nullptr);
    const double advance = line->draw();
    if (std::isfinite(advance) && advance + 2 * LABEL_PADDING > w)
      w = static_cast<int32_t>(std::ceil(advance + 2 * LABEL_PADDING));
  }
  if (rt::Ref<platform::display::DisplayObject> bg = WindowFactory::panel(w, h)) tab->addChild(bg);
  auto placer = rt::make<orvex::text::WrapCharacterPlacer>(w, 1);
  // Dark text: the skin panels are light.
  auto label = rt::make<orvexfl::TextSprite>(text, placer, 0x000000, 1, nullptr);
  label->set_y(4);
  label->draw();
  if (!empty && label->bounds) {
    const double top = label->bounds->y.toFloat();
    const double height = label->bounds->height.toFloat();
    // The drawn ink (from `top` below the text's origin) is centred in the tab.
    if (std::isfinite(top) && std::isfinite(height)) label->set_y(std::floor((h - height) * 0.5 - top));
  }
  tab->addChild(label);
  tab->set_x(std::floor((width - w) * 0.5 + offset + 0.5));
  tab->set_y(1 - h);
  parent->addChild(tab);
  return tab;
}

}  // namespace mining::ui
