#pragma once
// The rows of the smelter window's queue list (SmeltList):
// - `SmeltItemRenderer` makes the ordinary rows, 92 x 10: the collect-all row
//   (the centred text "collect_complete" of section "common", no item) and
//   one row per pending or finished entry (a RecipeCount): the icon, the
//   recipe's name at half scale, and the amount (created count per run, or
//   1, times the runs) right-aligned when it is not 1;
// - `Progress` makes the row of the entry in progress, 92 x 13: an ordinary
//   row of one run with a 92 x 2 progress bar at y 11 that follows the
//   entry's "update_percent" events while the row is on the stage.
//
// The icon of a finished row is the created item's at x 8; that of an entry
// not finished is `incompleteIcon`: its ingredients stacked 4 pixels apart,
// each further one behind, with the recipe's "incomplete" item in front,
// centred on where a single icon would stand.
//
// Clicks and hovers go to the handler (the list, held weakly): ordinary rows
// through ItemHandler (onSelect(item), onHover(item or null)), the progress
// row's click through SmeltItemHandler::onSelectProgress.

#include <cstdint>

#include "controls/Button.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/ProgressBar.hpp"
#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltItem.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {
class Recipe;
}  // namespace mining::item

namespace mining::ui {

class SmeltItemRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(SmeltItemRenderer)

  explicit SmeltItemRenderer(const rt::Ref<rt::Object>& handler);
  SmeltItemRenderer() = default;
  explicit SmeltItemRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // The icon of an entry that is not finished, its x already set (see above).
  static rt::Ref<platform::display::DisplayObject> incompleteIcon(const rt::Ref<item::Recipe>& recipe);

  static constexpr double WIDTH = 92;
  static constexpr double HEIGHT = 10;

 private:
  rt::WeakRef<rt::Object> handler_;
};

// The progress row's renderer: the ordinary rows' handler and width, its
// own row button and height.
class Progress : public SmeltItemRenderer {
 public:
  RT_CLASS(Progress)

  Progress(const rt::Ref<rt::Object>& handler, bool craft);
  Progress() = default;
  explicit Progress(rt::EmptyTag) {}

  bool craft = true;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  double getHeight(const rt::Dynamic& item) override;

  static constexpr double HEIGHT = 13;
};

namespace _SmeltItemRenderer {

class ListButton : public controls::Button {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::RecipeCount>& item, double x, double y);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<item::RecipeCount> item;
  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }

  void onHover(bool over) override;
  bool onClick() override;

  // The parts drawn (null when absent): the icon, the name, the amount, the
  // collect-all text.
  rt::Ref<platform::display::DisplayObject> icon;
  rt::Ref<platform::display::DisplayObject> name;
  rt::Ref<platform::display::DisplayObject> amount;
  rt::Ref<platform::display::DisplayObject> label;

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace _SmeltItemRenderer

class SmeltItemButton : public _SmeltItemRenderer::ListButton {
 public:
  RT_CLASS(SmeltItemButton)

  SmeltItemButton(const rt::Ref<rt::Object>& handler, const rt::Ref<item::SmeltItem>& item, double x, double y,
                  bool craft);
  explicit SmeltItemButton(rt::EmptyTag) : ListButton(rt::EmptyTag{}) {}
  ~SmeltItemButton() override;

  rt::Ref<controls::ProgressBar> progress;
  rt::Ref<item::SmeltItem> smelt_item;

  bool onClick() override;
  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  // Follows the entry's "update_percent": the bar set at once, hidden at 1.
  void update(const rt::Ref<rt::Event>& event);

  // The fraction done: 1 - fuel / (fuel_speed x fuel_cost), within 0..1; an
  // entry whose total work is 0 or less has no fraction and shows an empty bar.
  static double fractionDone(const rt::Ref<item::SmeltItem>& item);

 private:
  rt::Subscription percent_;
  rt::Subscription added_;
  rt::Subscription removed_;
};

}  // namespace mining::ui
