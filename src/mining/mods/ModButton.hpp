#pragma once
// One row of the mod list: a label-skinned button w x h showing the mod's
// name at (2, centred), at half alpha while the handler says the mod is off
// and in red when the mod failed to load (the two combine). The look is
// fixed when the row is made; the list makes its rows anew after a switch.
//
// A click reports onSelect(info) to the handler and answers true, with or
// without a handler; hovering changes the look, then reports onHover(info),
// and leaving onHover(null). The handler is whatever the renderer passed
// (the window's weak forwarder), or null.

#include "controls/Button.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/adv/ModInfo.hpp"

namespace mining::mods {

class ModButton : public controls::Button {
 public:
  RT_CLASS(ModButton)

  ModButton(const rt::Ref<rt::Object>& handler, const rt::Ref<orvexfl::adv::ModInfo>& info, double x, double y,
            double w, double h);
  explicit ModButton(rt::EmptyTag) {}

  rt::Ref<rt::Object> handler;
  rt::Ref<orvexfl::adv::ModInfo> info;
  rt::Ref<orvexfl::TextSprite> label;

  bool onClick() override;
  void onHover(bool over) override;
};

}  // namespace mining::mods
