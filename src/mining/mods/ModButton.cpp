/*
 * Builds one clickable row for a mod and passes its clicks and hovers on to a handler by way of
 * the ItemHandler helpers. Name, alpha and colour are worked out once in the constructor from the
 * mod's info and the handler's answer, so a later change of either does not alter an existing row.
 * Both event methods keep the row alive while the handler runs.
 */
#include "mining/mods/ModButton.hpp"

#include <cmath>

#include "controls/ItemHandler.hpp"
#include "mining/mods/ModInfoItem.hpp"
#include "mining/mods/ModRenderer.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace mining::mods {

namespace {

constexpr int32_t FAILED = 0xFF0000;
constexpr int32_t HEALTHY = 0x000000;

}  // namespace

ModButton::ModButton(const rt::Ref<rt::Object>& handler, const rt::Ref<orvexfl::adv::ModInfo>& info, double x,
                     double y, double w, double h)
    : controls::Button(x, y, ui::LabelFactory::skin().createBG(w, h), ui::LabelFactory::skin().createHover(w, h)),
      handler(handler),
      info(info) {
  // A row without info passes a null name, which shownName hands back unchanged.
  const rt::String name = ModInfoItem::shownName(info ? info->name : rt::String());
  label = rt::make<orvexfl::TextSprite>(rt::make<orvex::common::mutables::Static>(rt::Dynamic(name)),
                                        rt::make<orvex::text::CharacterPlacer>(0), 0, 1.0, nullptr);
  label->set_x(2);
  // Adding 0.5 before the floor rounds the centred offset to a whole number: with h = 20 and a row
  // height of 13, 3.5 becomes 4.
  label->set_y(std::floor((h - ModRenderer::rowHeight()) * 0.5 + 0.5));
  // Without a handler the row counts as off and is drawn at half alpha.
  const bool on = handler && controls::ItemHandler::isEnabledOf(handler, rt::Dynamic(info));
  label->set_alpha(on ? 1.0 : 0.5);
  const int32_t c = info && info->error ? FAILED : HEALTHY;
  platform::geom::ColorTransform shade;
  // Each colour byte is scaled to 0 to 1: 0xFF0000 gives the multipliers 1, 0, 0 and 0x000000
  // gives 0, 0, 0.
  shade.redMultiplier = ((c >> 16) & 0xFF) / 255.0;
  shade.greenMultiplier = ((c >> 8) & 0xFF) / 255.0;
  shade.blueMultiplier = (c & 0xFF) / 255.0;
  label->setColorTransform(shade);
  addChild(label);
}

bool ModButton::onClick() {
  // Switching a mod reloads the data and rebuilds the list, which takes
  // this row away while it still answers the click.
  rt::Ref<ModButton> keep(this);
  if (handler) controls::ItemHandler::selectOf(handler, rt::Dynamic(info));
  return true;
}

void ModButton::onHover(bool over) {
  // The handler may drop the list's reference to this row, so one is held until the call returns.
  rt::Ref<ModButton> keep(this);
  controls::Button::onHover(over);
  if (handler) controls::ItemHandler::hoverOf(handler, over ? rt::Dynamic(info) : rt::Dynamic());
}

}  // namespace mining::mods

RT_REGISTER(mining::mods::ModButton, "com.tamsinvoll.mining.mods.ModButton", controls::Button)
void mining::mods::ModButton::__reflect(rt::ClassBuilder<ModButton>& b) {
  using B = ModButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<orvexfl::adv::ModInfo>, double, double, double, double>()
      .field("handler", &B::handler)
      .field("info", &B::info)
      .field("label", &B::label)
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick);
}
