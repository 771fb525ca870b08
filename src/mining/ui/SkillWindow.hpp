#pragma once
// The window in which the player spends skill points: one point row per
// skill of the player's type, the points left out of what the player's
// level grants, OK and Cancel. Rows start at the skill's current level,
// which they cannot go below, and end at the type's maximum for the skill.
// Nothing is stored until the window closes through `close` (OK, or the
// toolkit's cancel): every row's level is then written with Skills.set and
// the type's "adjustSkills" event runs, once, however often close is
// called. The Cancel button (`_cancel`) closes without writing.
//
// Points: total = Player.getMaxSkillPoints(); used = the cost of every
// skill the player holds (Skills.points, so skills this window does not
// list still count), with each listed row's cost taken at its chosen level
// instead of its current one; remaining = max(0, total - used). A row asked
// for a level the remaining points cannot pay warns ("skill_points" of
// section "warning") and goes as far as they pay, or stays.
//
// A skill id of the type that names no skill, or a skill whose "flag" the
// player's state lacks, gets no row. With no rows the up and down keys stay
// on the buttons.
//
// Construction (container, player, title): title is an observable text. The
// window stands at 0.1 / 0.9 of the container's free space; the allocate
// action adds it on layer 2. The rows and the controller listener hold the
// window weakly; destroy removes the listener.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/Player.hpp"
#include "mining/ui/Details.hpp"
#include "mining/ui/IntValue.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Skill;
}  // namespace mining

namespace mining::ui {

namespace _SkillWindow {
class SkillOption;
}

class SkillWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(SkillWindow)

  SkillWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& player, const rt::Dynamic& title);

  rt::Ref<Player> get_player() const { return player_.lock(); }
  int32_t remaining = 0;
  rt::Ref<orvex::common::mutables::Mutable> points;
  rt::Ref<TextButton> okay_button;
  rt::Ref<TextButton> cancel;
  // Skill id -> row, in the order the rows were made.
  rt::Ref<rt::StringMap<rt::Ref<_SkillWindow::SkillOption>>> options;
  rt::Ref<Details> details;
  int32_t option_ct = 0;
  rt::String selected;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Writes the levels and runs "adjustSkills" (the first time only), then closes.
  void close() override;
  void _cancel();
  double getHeight() override;

  // The points the player's level grants.
  int32_t totalPoints();
  // The points spent with the levels chosen here.
  int32_t usedPoints();
  void updatePoints();
  void tap(const rt::Ref<rt::Event>& event);

  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& id) override;
  bool isEnabled(const rt::Dynamic& row) override;

  // Whether the levels have been written (or dropped by Cancel).
  bool get_done() const { return done_; }

  // The price of taking a skill from 0 to `level`: the first level costs
  // startCost, each further one costPerLevel more, summed and rounded half up.
  static int32_t cost(const rt::Ref<Skill>& skill, int32_t level);

 private:
  rt::WeakRef<Player> player_;
  rt::Subscription tap_;
  bool done_ = false;
  void stepSelected(bool next);
};

namespace _SkillWindow {

class SkillOption : public IntValue {
 public:
  RT_CLASS(SkillOption)

  SkillOption(const rt::Ref<rt::Object>& player, const rt::String& id, const rt::Ref<SkillWindow>& wnd);
  explicit SkillOption(rt::EmptyTag e) : IntValue(e) {}

  int32_t value = 0;
  rt::Ref<SkillWindow> get_wnd() const { return wnd_.lock(); }
  // The icon last handed out, recoloured as the level changes.
  rt::Ref<platform::display::DisplayObject> icon;

  int32_t getValue() override;
  void setValue(int32_t v) override;
  rt::Ref<platform::display::DisplayObject> getIcon() override;
  rt::Ref<orvex::common::mutables::Mutable> getLabel() override;

  // The row's skill, or null.
  rt::Ref<Skill> skill() const;

 private:
  rt::WeakRef<SkillWindow> wnd_;
  void tint();
};

}  // namespace _SkillWindow

}  // namespace mining::ui
