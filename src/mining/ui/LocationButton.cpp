/*
 * Shows one Location as a clickable row and hands that same Location to the handler on hover and
 * click. Label text, fading and colour are settled in the constructor, so a later change to the
 * destination or its enabled state does not show in an existing row.
 */
#include "mining/ui/LocationButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/TextSprite.hpp"

namespace mining::ui {

LocationButton::LocationButton(const rt::Ref<rt::Object>& handler, const rt::Ref<Location>& info, double x, double y,
                               double width, double height)
    : controls::Button(x, y, LabelFactory::skin().createBG(width, height),
                       LabelFactory::skin().createHover(width, height)),
      info(info),
      handler_(handler) {
  // A null destination leaves a bare button: `label` stays null, and hovering and clicking still
  // go to the handler, with a null info.
  if (!info) return;
  label = rt::make<orvexfl::TextSprite>(info->getLabel(), rt::make<orvex::text::CharacterPlacer>(0), 0, 1.0,
                                        nullptr);
  rt::Ref<orvex::common::mutables::Mutable> font = label->font ? label->font : orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = font ? font->get().as<orvex::text::Font>() : nullptr;
  // Without a usable font the line counts as 0 high, which puts the label's top at the middle of
  // the row.
  const double line = f ? std::floor(f->lineHeight + 0.5) : 0;
  label->set_x(2);
  label->set_y(std::floor((height - line) * 0.5 + 0.5));
  label->set_alpha(controls::ItemHandler::isEnabledOf(handler, rt::Dynamic(info)) ? 1 : 0.5);
  // Where the traveller stands: the font's colours times (0, 0.4, 0.6),
  // a blue-green instead of the rows' dark text.
  if (info->at) orvexfl::TextSprite::setColor(label, 0x006699);
  addChild(label);
}

void LocationButton::onHover(bool over) {
  controls::Button::onHover(over);
  controls::ItemHandler::hoverWeakly(handler_, over, rt::Dynamic(info));
}

// Faded rows report their clicks too, because the fade is only a look. True is returned whether or
// not the handler still exists.
bool LocationButton::onClick() {
  controls::ItemHandler::selectWeakly(handler_, rt::Dynamic(info));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::LocationButton, "com.tamsinvoll.mining.ui.LocationButton", controls::Button)
void mining::ui::LocationButton::__reflect(rt::ClassBuilder<LocationButton>& b) {
  using C = LocationButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<Location>, double, double, double, double>()
      .property("handler", &C::get_handler, &C::set_handler)
      .field("info", &C::info)
      .field("label", &C::label)
      .method("onHover", &C::onHover)
      .method("onClick", &C::onClick);
}
