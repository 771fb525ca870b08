#pragma once
// The information column of a vehicle's equipment window: labelled rows of
// the vehicle's numbers, top to bottom: health; oxygen (a vehicle with its
// own air store); power with a fuel bar (a fuel capacity of 1 or more);
// attack, or the main stat of the weapon in its "attack" slot; defence;
// mining power ("mining" vehicles and "showMine"); flight height (a
// definition that can fly); diving depth ("underwater" or "submarine"); and
// the modifier item its name carries ("allowModifier").
//
// The rows that exist are fixed when the panel is built; the changing
// values follow the vehicle's "change_health", "update_fuel" and
// "change_oxygen" events, its flight-height and depth observables and its
// attack slot, subscribed while the panel is on the stage (init first
// drops any earlier subscription, so adding it twice holds one of each).
// The vehicle is held weakly: the window that shows the panel holds it.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/InitSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TileLayer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class VehiclePanel : public orvexfl::InitSprite {
 public:
  RT_CLASS(VehiclePanel)

  using Mutable = orvex::common::mutables::Mutable;

  // `height` is accepted for the window's call and not used.
  VehiclePanel(const rt::Ref<world::vehicle::Vehicle>& vehicle, double width, double height);
  explicit VehiclePanel(rt::EmptyTag) {}

  rt::Ref<world::vehicle::Vehicle> get_vehicle() const { return vehicle_.lock(); }

  rt::Ref<controls::ProgressBar> progress;
  rt::Ref<orvexfl::TextSprite> attack_text;
  rt::Ref<Mutable> attack;
  rt::Ref<Mutable> defense;
  rt::Ref<Mutable> flight_height;
  rt::Ref<Mutable> max_depth;
  rt::Ref<Mutable> health;
  rt::Ref<Mutable> power;
  rt::Ref<Mutable> oxygen;
  rt::Ref<orvexfl::TextSprite> weap;
  rt::Ref<orvexfl::TileLayer> attack_icon;
  rt::Ref<orvexfl::TileLayer> flight_icon;
  rt::Ref<orvexfl::TileLayer> depth_icon;
  // The defence tint, kept for the row (0x000000, 0x004C00 or 0x4C0000).
  int32_t defense_tint = 0;
  int32_t attack_tint = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void updateHealth(const rt::Ref<rt::Event>& event = nullptr);
  void updatePower(const rt::Ref<rt::Event>& event = nullptr);
  void updateO2(const rt::Ref<rt::Event>& event = nullptr);
  void updateFlightHeight(const rt::Ref<rt::Event>& event = nullptr);
  void updateMaxDepth(const rt::Ref<rt::Event>& event = nullptr);
  void updateEquipment(const rt::Ref<rt::Event>& event = nullptr);

  // Texts of the number forms the rows use: n rounded to two decimals
  // (no decimal point when integral); a bonus ("" for 0, "+" and the
  // number above 0, the signed number below); the tint of a bonus.
  static rt::String twoDecimals(double n);
  static rt::String bonusText(int32_t bonus);
  static int32_t tintFor(int32_t bonus);
  // The integer attribute `key` of the modifier the name text names
  // (0 without one, or when it does not parse).
  static int32_t modValue(const rt::String& nameText, const rt::String& key);

 private:
  rt::WeakRef<world::vehicle::Vehicle> vehicle_;
  double width_ = 0;
  rt::Subscription slot_, health_, fuel_, oxygen_, flight_, depth_;

  // The attack row from the definition's own attacks.
  void attackFromDefinition();
  // A value text right-aligned in `width` at (0, y), black.
  rt::Ref<orvexfl::TextSprite> addValue(const rt::Ref<Mutable>& value, double width, double y);
  rt::Ref<orvexfl::TextSprite> addLabel(const rt::Ref<Mutable>& text, double x, double y, double scale = 1);
  void updateObservable(const rt::Ref<Mutable>& source, const rt::Ref<Mutable>& value,
                        const rt::Ref<orvexfl::TileLayer>& icon);
};

}  // namespace mining::ui
