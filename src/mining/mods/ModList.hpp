#pragma once
// The mod list: every mod the loader knows (ModHandler.mods, in the
// loader's order), one ModButton row each, 140 wide, floor(100 / row
// height) rows shown, the window a tenth of the way across its layer and
// centred vertically; the "mods" title plate (100 wide), and the details
// pane (140 wide, its right edge at x 243.2) showing the hovered mod,
// centred vertically on every hover. Openers add it to layer 2 of the
// application's container; every prompt and menu it opens goes there too.
//
// Choosing a row: a disabled mod is switched on at once; an enabled mod
// with a website offers "disable" / "visit_website" (a Choice of "modio"),
// one without is switched off at once. Switching a mod off asks first when
// its description carries a disable warning ("disable_warning" with {mod}
// replaced by the name, a blank line, the warning); cancelling changes
// nothing. A switch stores true or false under the mod's folder path in the
// "settings" store, flushes it and reloads all data; on the loader's
// "reload" the rows are made anew, the scroll offset kept within the new
// content and the row under the old selection's centre selected again.
// isEnabled: false without a path, else true unless false is stored. The
// core data is listed too, but is never switched off (the game cannot run
// without it): choosing its row does nothing.
//
// With a mod-service session (ModIO.instance) a sign-in row stands under
// the list: the sign-in/sign-out button (left half), "button_browse" (right
// half, opens MOD_SITE) and the state line (white text at half size on a
// black band): "not_logged_in" in red while signed out (no name, or an
// empty one), else "logged_in" of "cloud" with the name, untinted. Signing
// out is asked first. The row follows ModIO.username while on the stage.
//
// The reload listener and the name listener live while the window is on
// the stage. The rows reach the window weakly.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::mods {

class ModList : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(ModList)

  static constexpr double LIST_HEIGHT = 100;
  static constexpr double X_ALIGN = 0.1;
  static constexpr int32_t TITLE_WIDTH = 100;
  static constexpr double DETAILS_RIGHT = 243.2;

  explicit ModList(const rt::Ref<rt::Object>& parent);

  rt::Ref<ui::Details> details;
  // Null without a mod-service session, like the buttons and the state line.
  rt::Ref<orvex::common::mutables::Mutable> logged_in;
  rt::Ref<orvexfl::ui::Tooltip> tooltip;
  rt::Ref<orvex::common::mutables::Mutable> login_as;
  rt::Ref<ui::TextButton> loginButton;
  rt::Ref<ui::TextButton> browseButton;

  // The mod site page "button_browse" opens.
  static rt::String MOD_SITE;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  bool isEnabled(const rt::Dynamic& mod) override;
  void onHover(const rt::Dynamic& mod) override;
  void onSelect(const rt::Dynamic& mod) override;
  void enable(const rt::Ref<orvexfl::adv::ModInfo>& mod);
  void setEnabled(const rt::Ref<orvexfl::adv::ModInfo>& mod, bool flag);
  void update(const rt::Ref<rt::Event>& event);
  void updateLoggedIn(const rt::Ref<rt::Event>& event);
  void login();
  void browse();
  void visitWebsite(const rt::Ref<orvexfl::adv::ModInfo>& mod);

  // Whether `mod` is the core data (its folder holds ModHandler.coreFile),
  // which the list never switches off.
  static bool isCore(const rt::Ref<orvexfl::adv::ModInfo>& mod);
  // floor(100 / row height), at least 1.
  static int32_t visibleRows();

 private:
  rt::Subscription reload_;
  rt::Subscription username_;
  void addMods();
};

}  // namespace mining::mods
