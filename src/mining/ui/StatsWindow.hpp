#pragma once
// The statistics window: a player's visible stats (the player type's list,
// entries with a flag only while the player's state holds it) as a
// two-column grid of small buttons, each with the stat's icon, name and
// current value, and a description pane beside the window showing the stat
// under the pointer or the controller selection. Values follow the player's
// stats live while the window is open; the rows are fixed at construction.
//
// Construction (layer, player, title): `title` is an observable text for
// the window's label. Selecting a row changes nothing.

#include <cstdint>

#include "controls/Button.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/Player.hpp"
#include "mining/item/InfoItem.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Details;

namespace _StatsWindow {

// One stat of the grid: icon, "name: value", description as information.
class StatButton : public controls::Button, public item::InfoItem {
 public:
  RT_CLASS(StatButton)

  StatButton(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& handler, const rt::String& stat, double x,
             double y, double width, double height);

  rt::WeakRef<Player> player;
  rt::WeakRef<rt::Object> handler;
  rt::String stat;
  rt::Ref<orvex::common::mutables::Mutable> value;

  void onHover(bool hovered) override;
  bool onClick() override;
  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  // Reads the stat's current total into `value`.
  void update(const rt::Ref<rt::Event>& event = nullptr);

  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override { return rt::Dynamic(); }
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;

  // The multipliers that tint a stat icon.
  static constexpr double TINT_R = 1.4338842975206612;
  static constexpr double TINT_G = 1.268595041322314;
  static constexpr double TINT_B = 0.6322314049586777;

 private:
  rt::Ref<rt::Object> name_;
  rt::Subscription stats_, added_, removed_;
  int32_t shown_ = 0;
  bool hasShown_ = false;
};

// Makes the grid's StatButtons: 60 wide, one line high.
class StatRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(StatRenderer)

  StatRenderer(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& handler);
  explicit StatRenderer(rt::EmptyTag) {}

  rt::WeakRef<Player> player;
  rt::WeakRef<rt::Object> handler;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) override {}
  double getWidth() override { return 60; }
  double getHeight(const rt::Dynamic& data = rt::Dynamic()) override;
};

}  // namespace _StatsWindow

class StatsWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(StatsWindow)

  StatsWindow(const rt::Ref<rt::Object>& layer, const rt::Ref<Player>& player, const rt::Ref<rt::Object>& title);

  rt::WeakRef<Player> player;
  rt::Ref<Details> details;
  // The stat ids listed, in order.
  rt::Ref<rt::DynArray> ids;

  rt::Ref<Player> get_player() const { return player.lock(); }

  bool isEnabled(const rt::Dynamic&) override { return true; }
  // Choosing a stat changes nothing.
  void onSelect(const rt::Dynamic&) override {}
  void onHover(const rt::Dynamic& row) override;

  // The rows a window of this player would list.
  static rt::Ref<rt::DynArray> visibleStats(const rt::Ref<Player>& player);
};

}  // namespace mining::ui
