#pragma once
// The star-system navigation: the window in which the player picks a solar
// system. Over its background ("nav.bg.star") it shows one StarRenderer per
// listed system, in the registry's order: the current one always, the
// others when their "available" script gives true (a script that fails is
// logged with the system's id and hides it). The current system's icon
// carries the looping flag "nav.star.current" and starts selected. The
// captions of the text group "star.nav" start hidden; "system" and
// "system.desc" name the hovered system.
//
// new(parent, current, selectStar): the opener adds it on layer 3 (above
// the solar-system window, which stays open). It fades in over 10 frames;
// choosing a system other than the current one calls selectStar(system) at
// once, then the window fades out over 10 frames and leaves. A choice or a
// close during either fade, or once the window has left, is ignored, so
// selectStar runs at most once. Closing touches neither the world's layers,
// the clock nor the music.

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class StarRenderer;

class StarSystemNav : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(StarSystemNav)

  StarSystemNav(const rt::Ref<rt::Object>& parent, const rt::Ref<world::SolarSystem>& current,
                const rt::Ref<rt::Function>& selectStar);

  rt::Ref<rt::StringMap<rt::Ref<orvexfl::FormattedTextBase>>> text;
  rt::Ref<rt::Function> selectStar;
  rt::Ref<StarRenderer> currentStar;

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic&) override { return true; }

  void init(const rt::Ref<rt::Event>& event) override;
  void close() override;
  void onCancel() override;

  // Whether an alpha fade runs on the window now.
  bool fading() const;
};

}  // namespace mining::ui
