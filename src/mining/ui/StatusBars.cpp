/*
 * Keeps a player's status bars in step with the storages the player owns, using a shared table of
 * bar definitions read from XML. loadElement fills that static table or sets the fuel colour,
 * while each column looks its storages up by id. Joining the stage subscribes to the player and
 * walks the existing storages; later ones arrive through add_bar, and both paths end in
 * addStorage. A definition has to be loaded before its storage is examined, because the examined
 * ids are remembered for the life of the column.
 */
#include "mining/ui/StatusBars.hpp"

#include <string>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Storage.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/ui/OxygenBar.hpp"
#include "mining/ui/StaminaBar.hpp"
#include "mining/ui/StorageBar.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::ui {

namespace {
const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");

// The "color" attribute of a "bar" element; without one the colour is 0
// (black); a colour that is not one to eight hex digits is logged with the
// bar's id and read as far as it goes (0 when not at all).
int32_t colorOf(const rt::Ref<rt::Xml>& x, const rt::String& id) {
  // A missing attribute gives 0 without a log line, while an empty one counts as malformed and is
  // logged. "12xz" is logged too, yet still gives 0x12 = 18.
  const rt::String text = x->get(rt::String("color"));
  if (text.isNull()) return 0;
  const std::string digits = text.std();
  const bool hex = !digits.empty() && digits.size() <= 8 &&
                   digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
  if (!hex)
    RT_TRACE(rt::Dynamic(rt::String("Bad bar color: ") + (id.isNull() ? rt::String("") : id) + rt::String(" (") +
                         text + rt::String(")")));
  return StatusBars::parseColor(text);
}
}  // namespace

rt::Ref<rt::StringMap<rt::Ref<BarDef>>> StatusBars::barDefs;
int32_t StatusBars::fuelColor = 0;

StatusBars::StatusBars(const rt::Ref<mining::Player>& p, const rt::Ref<rt::Object>& container)
    : Bars(container), player(p), storage(rt::make<rt::StringMap<bool>>()) {
  // These three do not depend on the bar table, so they are added at once and stand ahead of the
  // storage bars.
  addBar(rt::make<HealthBar>(rt::Ref<world::Object>(p)));
  addBar(rt::make<StaminaBar>(p));
  addBar(rt::make<OxygenBar>(rt::Ref<rt::Object>(p), rt::Ref<Bars>(this)));
  addEventListener(kAddedToStage, rt::self(this, &StatusBars::init));
  addEventListener(kRemovedFromStage, rt::self(this, &StatusBars::destroy));
}

rt::Ref<mining::Player> StatusBars::get_player() const { return player.lock(); }

void StatusBars::init(const rt::Ref<rt::Event>& event) {
  // Without this, joining the stage twice in a row could leave a listener on an earlier player.
  destroy(event);
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return;
  // The function object is made once and kept, because removal must be given the same one that was
  // registered.
  if (!addListener_) addListener_ = rt::self(this, &StatusBars::add_bar);
  p->addEventListener(mining::Player::ADD_STORAGE, addListener_);
  // Remembers who was subscribed to, so that destroy reaches that player even if the player field
  // has since been changed.
  listened_ = p;
  if (p->storage) {
    // A copy: a bar made here may not change the map being walked.
    for (const rt::Ref<item::Storage>& s : p->storage->values()) addStorage(s);
  }
}

void StatusBars::destroy(const rt::Ref<rt::Event>&) {
  // No function object means init has not subscribed yet, so there is nothing to undo. Clearing
  // listened_ below makes a repeated call harmless.
  if (!addListener_) return;
  if (rt::Ref<mining::Player> p = listened_.lock()) p->removeEventListener(mining::Player::ADD_STORAGE, addListener_);
  listened_ = nullptr;
}

void StatusBars::add_bar(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  // Events of another type are ignored, and data that is no Storage becomes null, which addStorage
  // turns away.
  if (e) addStorage(e->data.as<item::Storage>());
}

void StatusBars::addStorage(const rt::Ref<item::Storage>& s) {
  if (!s) return;
  // A null id is treated as the empty id, just as loadBar does, so the two still match.
  const rt::String id = s->id.isNull() ? rt::String("") : s->id;
  if (storage->exists(id)) return;
  // Marked before the table is consulted, so an id without a definition is remembered as well and
  // a definition loaded later does not add its bar to this column.
  storage->set(id, true);
  if (!barDefs) return;
  const rt::Ref<BarDef>* def = barDefs->find(id);
  // Covers both an id that is not in the table and an entry that holds null.
  if (!def || !*def) return;
  addBar(rt::make<StorageBar>(rt::Ref<StatusBars>(this), s, (*def)->tile, (*def)->color));
}

// The prefix makes parseInt read hexadecimal: "1F" becomes "0x1F" and gives 31. Text without a
// leading hex digit, such as "zz", parses to null and gives 0.
int32_t StatusBars::parseColor(const rt::String& text) {
  if (text.isNull()) return 0;
  rt::Dynamic v = rt::Std::parseInt(rt::String("0x") + text);
  return v.isNull() ? 0 : v.toInt();
}

void StatusBars::loadElement(const rt::Ref<rt::Xml>& x) {
  if (!x) rt::throwString(rt::kNullObjectReference);
  if (x->get(rt::String("id")) == rt::String(FUEL_PROGRESS)) {
    fuelColor = colorOf(x, rt::String(FUEL_PROGRESS));
    // Written to the game's shared setting too, and the early return keeps this id out of the bar
    // table.
    mining::Main::PROGRESS_COL = fuelColor;
    return;
  }
  loadBar(x);
}

void StatusBars::loadBar(const rt::Ref<rt::Xml>& x) {
  if (!x) rt::throwString(rt::kNullObjectReference);
  rt::String id = x->get(rt::String("id"));
  if (id.isNull()) id = rt::String("");
  const int32_t color = colorOf(x, id);
  // Made on demand, which also covers the first definition after reset has dropped the table.
  if (!barDefs) barDefs = rt::make<rt::StringMap<rt::Ref<BarDef>>>();
  // Only logs; the later definition still replaces the earlier one.
  if (barDefs->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Bar: ") + id));
  barDefs->set(id, rt::make<BarDef>(x->get(rt::String("tile")), color));
}

// Until a definition is loaded again, addStorage marks new ids as examined without giving them a
// bar. Bars already in a column are not touched.
void StatusBars::reset() { barDefs = nullptr; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StatusBars, "com.tamsinvoll.mining.ui.StatusBars", mining::ui::Bars)
void mining::ui::StatusBars::__reflect(rt::ClassBuilder<StatusBars>& b) {
  using C = StatusBars;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Object>>()
      .property("player", &C::get_player, nullptr)
      .field("storage", &C::storage)
      .method("init", &C::init, rt::opt(nullptr))
      .method("destroy", &C::destroy, rt::opt(nullptr))
      .method("add_bar", &C::add_bar)
      .method("addStorage", &C::addStorage)
      .staticField("barDefs", &C::barDefs)
      .staticField("fuelColor", &C::fuelColor)
      .staticMethod("loadBar", &C::loadBar)
      .staticMethod("loadElement", &C::loadElement)
      .staticMethod("parseColor", &C::parseColor)
      .staticMethod("reset", &C::reset);
}
