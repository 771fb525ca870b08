#pragma once
// The fuel gauge of a fuel-burning object (`IFuelable`): one text line with
// the fuel's name on the left (the text `key` of section "common") and the
// amount "fuel/maximum" on the right, and under it a 60 x 3 bar filled to the
// fuel fraction over the framed tile "bar_fuel". While the object has no fuel
// left (or no capacity) both texts flash between black and dark red every 30
// frame units until fuel is added.
//
// Between init (added to the stage) and destroy (removed) the gauge follows
// the object's "update_fuel" and the stage's "enterFrame" (not the frame
// hub: it keeps flashing while a modal window pauses the world). Both
// listeners hold the gauge weakly; destroy removes them and the gauge can be
// shown again. The gauge holds its object; the object never holds the gauge.
//
// An object whose maximum is 0 or less shows an empty bar and does not
// flash: there is nothing to run out of. `Fuel.createFuelBar` builds the bar
// alone for other fuel displays.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Fuel : public orvexfl::InitSprite {
 public:
  RT_CLASS(Fuel)

  // (fuelable, width of the text line in pixels, text id in "common").
  // Builds the whole gauge; registers nothing until init.
  Fuel(const rt::Ref<rt::Object>& fuelable, double width, const rt::String& key);
  explicit Fuel(rt::EmptyTag) {}

  // A gauge that goes inside the display tree of its own object (a window
  // that is the fuel holder itself) holds the object weakly, so the two form
  // no cycle: `fuelable` stays null and `holder()` reaches the object.
  static rt::Ref<Fuel> inside(const rt::Ref<rt::Object>& holder, double width, const rt::String& key);

  // ---- fields, in declaration order ----
  // The object whose fuel is shown (null: an empty gauge, or one made by `inside`).
  rt::Ref<rt::Object> fuelable;
  // The object whose fuel is shown, however the gauge holds it.
  rt::Ref<rt::Object> holder() const { return fuelable ? fuelable : inside_.lock(); }
  // Lets the object go (an empty gauge from then on).
  void clearHolder() {
    fuelable = nullptr;
    inside_ = nullptr;
  }
  // The bar made by createFuelBar.
  rt::Ref<controls::ProgressBar> progress;
  // The container of both texts; its colour transform tints them.
  rt::Ref<platform::display::Sprite> text;
  // The amount text ("fuel/maximum", short forms).
  rt::Ref<orvex::common::mutables::Mutable> fuel_num;
  // Total height of the gauge in pixels: text line, gap, bar, margin.
  int32_t _height = 0;
  // Countdown of the flashing in frame units; 0 or less: steady.
  double flashing = 0;

  // Stage hooks: init first runs destroy, then follows "update_fuel" and
  // "enterFrame" and updates at once.
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Bar (animated over 5 frames), amount text and flashing state.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // One frame of the flashing.
  void handle_frame(const rt::Ref<rt::Event>& event = nullptr);

  // The fuel fraction shown: 0 for no object, a maximum of 0 or less or a
  // fraction that is not a number; else the object's, clamped to 0..1.
  double percent() const;

  // A 60 x 3 bar in Main.PROGRESS_COL filled to `percent` (fill alpha 0.75,
  // no border or background), framed by the tile "bar_fuel" at (-1, -1)
  // behind the fill. Not added anywhere.
  static rt::Ref<controls::ProgressBar> createFuelBar(double percent);

  // The red multiplier of the flashing texts when lit.
  static constexpr double FLASH_RED = 0.8;
  // Frame units between two colour changes.
  static constexpr double FLASH_FRAMES = 30;

 private:
  rt::WeakRef<rt::Object> inside_;
  rt::Subscription updates_;
  rt::Subscription frames_;
};

}  // namespace mining::ui
