#pragma once
// The row maker of the achievements window: one 20 x 20 icon button per
// achievement (`create`), rows never change (`update` does nothing).
//
// A button (AchievementButton) has the label skin's backgrounds and two
// icons at (2, 2) at half size: `disabled`, the locked tile (the shared
// "achievement.hidden" tile for a hidden achievement), and above it
// `enabled`, the unlocked tile; exactly one is visible, `enabled` while the
// predicate counts the achievement as gained. While the button is on the
// stage (and from when it is made) it hears "gain_achievement" of the
// game-wide store, so an achievement gained while the window is open
// switches its icon at once; leaving the stage drops that subscription.
// A click reports onSelect, hovering onHover(achievement), leaving
// onHover(null), to the handler (held weakly).

#include "controls/Button.hpp"
#include "controls/ListItemRenderer.hpp"
#include "mining/AchievementInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class AchievementRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(AchievementRenderer)

  static constexpr double SIZE = 20;

  AchievementRenderer(const rt::Ref<rt::Object>& handler, const rt::Ref<rt::Function>& hasAchievement);
  explicit AchievementRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }
  rt::Ref<rt::Function> hasAchievement;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& achievement, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& achievement) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& achievement) override;

 private:
  rt::WeakRef<rt::Object> handler_;
};

namespace _AchievementRenderer {

class AchievementButton : public controls::Button {
 public:
  RT_CLASS(AchievementButton)

  AchievementButton(const rt::Ref<rt::Object>& handler, const rt::Ref<AchievementInfo>& achievement, double x,
                    double y, const rt::Ref<rt::Function>& hasAchievement);
  explicit AchievementButton(rt::EmptyTag) {}

  // An ItemHandler that reaches the window weakly.
  rt::Ref<rt::Object> handler;
  rt::Ref<AchievementInfo> achievement;
  rt::Ref<platform::display::DisplayObject> enabled;
  rt::Ref<platform::display::DisplayObject> disabled;
  rt::Ref<rt::Function> hasAchievement;

  bool onClick() override;
  void onHover(bool hovered) override;
  // "gain_achievement" of the store: the event's data is the id gained.
  void updateEnabled(const rt::Ref<rt::Event>& event);
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // Whether the button hears the store now.
  bool get_listening() const { return gained_.active(); }

 private:
  rt::Subscription gained_;
  void listen();
  void showGained();
};

}  // namespace _AchievementRenderer

}  // namespace mining::ui
