/*
 * Turns the weight carried by a player or by the ridden vehicle into one fraction and shows it
 * twice, as the bar's fill and as the bag's pose. Item and capacity events reach update_percent,
 * which asks getPercent; besides computing the fraction, that method switches the shared
 * `flashing` timer on and off. handle_frame counts the timer down and toggles the bar's tint. The
 * event subscriptions are made in init and cleared in destroy.
 */
#include "mining/ui/InventoryButton.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/BoundMethod.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_GUI {

namespace {

const rt::String kBag("inventory.bag");

// A vehicle lacking info or xml counts as no drone, so its own cargo is then measured.
bool isDrone(const rt::Ref<world::vehicle::Vehicle>& v) {
  return v && v->info && v->info->xml && v->info->xml->get(rt::String("drone")) == rt::String("true");
}

}  // namespace

InventoryButton::InventoryButton(const rt::Ref<rt::Object>& who, const rt::Ref<rt::Function>& onClick,
                                 const rt::String& key, double pos)
    : PlayerButton(rt::String(), onClick, key, pos, 0.5), player(rt::as<Player>(who)) {
  rt::Ref<tiles::Tile> bag = tiles::Tile::get(kBag);  // a missing tile is logged and shows nothing
  // Speed 60: one animation time unit per frame position.
  tile = rt::make<tiles::render::TileAnimationRenderer>(rt::Ref<rt::Object>(bag), 60);
  tile->set_x(15);
  tile->set_y(pos == 1.0 ? 15 : 1);
  tile->setAnimation(kBag);
  addChild(tile);
  // Remembers the vehicle ridden at construction: init follows this one's cargo, while getPercent
  // reads the player's current vehicle at each call.
  rt::Ref<Player> p = player.lock();
  if (p) vehicle = p->vehicle;
  // getPercent runs here before `progress` exists, and may already start the flashing and call
  // updateWeight, so it must not touch the bar.
  progress = rt::make<controls::ProgressBar>(50, 4, Main::PROGRESS_COL, getPercent(), false);
  progress->set_x(28);
  progress->set_y(32);
  progress->set_rotation(-90);
  addChild(progress);
  if (get_numChildren() > 1) {
    rt::Ref<platform::display::DisplayObject> second = getChildAt(1);
    second->set_x(second->get_x() - 1);
  }
}

double InventoryButton::getPercent() {
  rt::Ref<Player> p = player.lock();
  if (!p) return 0;
  double load = 0, capacity = 0;
  rt::Ref<world::vehicle::Vehicle> v = p->vehicle;
  if (v && !isDrone(v)) {
    // The cargo's own load: the vehicle's weight also counts its rider and interior.
    load = v->inventory ? v->inventory->weight : 0;
    capacity = v->vinfo && v->vinfo->max_weight ? v->vinfo->max_weight->get().toInt() : 0;
  } else {
    load = p->inventory ? p->inventory->weight : 0;
    capacity = p->capacity ? p->capacity->get().toInt() : 0;
  }
  // No capacity: empty while nothing is carried, else full and over.
  double fraction = capacity > 0 ? load / capacity : (load > 0 ? 2 : 0);
  // A load of 30 over a capacity of 20 gives 1.5, is cut to 1 and starts the timer; a load equal
  // to the capacity gives exactly 1 and does not. The timer doubles as the over-capacity flag, so
  // updateWeight is called only when the state changes, and the flag is set first in case that
  // call leads back here.
  if (fraction > 1) {
    fraction = 1;
    if (!(flashing > 0)) {
      flashing = 30;
      p->updateWeight();
    }
  } else if (flashing > 0) {
    flashing = 0;
    p->updateWeight();
  }
  return fraction;
}

void InventoryButton::update_percent(const rt::Ref<rt::Event>&) {
  const double fraction = getPercent();
  progress->setProgress(fraction, 5);
  // The bag is posed, not played: a fuller inventory shows a later frame.
  tile->setFrame(tile->getMaxFrame() * fraction);
}

// The tint itself holds the blink phase: green at 1 means normal, anything else red. The timer
// restarts at 30 instead of resting at 0, because 0 would read as no longer over capacity. Once
// getPercent has zeroed it, the next frame restores the tint a single time.
void InventoryButton::handle_frame(const rt::Ref<rt::Event>& event) {
  PlayerButton::handle_frame(event);
  const platform::display::Tint& tint = progress->colorTint();
  if (flashing > 0) {
    flashing -= orvexfl::OrvexFL::frameTime;
    if (flashing <= 0) {
      flashing = 30;
      const double m = tint.gm == 1 ? 0.3 : 1;
      progress->setColorTransform(platform::geom::ColorTransform(tint.rm, m, m));
    }
  } else if (tint.gm != 1 || tint.bm != 1) {
    progress->setColorTransform(platform::geom::ColorTransform(tint.rm, 1, 1));
  }
}

void InventoryButton::init(const rt::Ref<rt::Event>& event) {
  PlayerButton::init(event);
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  auto listener = rt::self(this, &InventoryButton::update_percent);
  items_ = rt::Subscription(p->inventory, item::ItemEvent::ITEM_ADDED, listener);
  capacity_ = rt::Subscription(p->capacity, rt::Atom(orvex::common::mutables::Mutable::UPDATED), listener);
  // Catches up with changes made since construction or while the button was off the stage.
  update_percent(nullptr);
  if (rt::Ref<world::vehicle::Vehicle> v = vehicle.lock())
    cargo_ = rt::Subscription(v->inventory, item::ItemEvent::ITEM_ADDED, listener);
}

void InventoryButton::destroy(const rt::Ref<rt::Event>& event) {
  PlayerButton::destroy(event);
  items_.clear();
  capacity_.clear();
  cargo_.clear();
}

rt::Ref<Player> InventoryButton::getPlayer() const { return player.lock(); }

rt::Ref<world::vehicle::Vehicle> InventoryButton::getVehicle() const { return vehicle.lock(); }

}  // namespace mining::ui::_GUI

RT_REGISTER(mining::ui::_GUI::InventoryButton, "com.tamsinvoll.mining.ui._GUI.InventoryButton",
            mining::ui::PlayerButton)
void mining::ui::_GUI::InventoryButton::__reflect(rt::ClassBuilder<InventoryButton>& b) {
  using C = InventoryButton;
  // Player and vehicle are exposed without setters, through getters that yield null once the
  // object has gone.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Function>, rt::String, double>()
      .property("player", &C::getPlayer, nullptr)
      .property("vehicle", &C::getVehicle, nullptr)
      .field("progress", &C::progress)
      .field("flashing", &C::flashing)
      .field("tile", &C::tile)
      .method("getPercent", &C::getPercent)
      .method("update_percent", &C::update_percent, rt::opt(rt::Ref<rt::Event>()))
      .method("handle_frame", &C::handle_frame)
      .method("init", &C::init)
      .method("destroy", &C::destroy);
}
