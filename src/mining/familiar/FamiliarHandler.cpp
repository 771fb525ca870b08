/*
 * Decides from the equipped item, the area and a remote player's received flags whether a familiar
 * is out, and builds or fades it to match. Slot events, `summon`, `__getFamiliar` and the frame
 * step all lead to `change_familiar`, which hides the old familiar before it builds another. An
 * attempt that fails leaves one of two marks for `enter_frame`: `refused_` asks again on the next
 * frame, `familiar_check` counts down a longer wait. What was read from the item and the area is
 * kept, which makes the per-frame retry cheap.
 */
#include "mining/familiar/FamiliarHandler.hpp"

#include <cmath>

#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/familiar/Swimming.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Mutex.hpp"

namespace mining::familiar {

namespace {

const rt::String& slotName() {
  static const rt::String s("familiar");
  return s;
}

// Counted down by the frame delta, so at a delta of 1 a failed summoning is tried again after 1000
// frames.
constexpr double kRetryFrames = 1000;
constexpr double kTooFar = 1024;
constexpr int32_t kShownBit = 2;

// The attribute's text as the item's modifier sets it, else as the item's
// definition does.
rt::String effective(const rt::Ref<orvexfl::IXml>& mod, const rt::Ref<orvexfl::IXml>& def, const rt::String& name) {
  // An attribute the modifier carries wins even when its text is empty; the definition is read
  // only when the modifier lacks it.
  if (mod && mod->exists(name)) return mod->get(name);
  return def ? def->get(name) : rt::String();
}

// The first element child of `xml` with the name, as a view (null when none).
rt::Ref<orvexfl::IXml> firstChild(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return nullptr;
  rt::Dynamic it = xml->elementPathsNamed(name);
  if (!mining::Iteration::hasNext(it)) return nullptr;
  return mining::Iteration::next(it).as<orvexfl::IXml>();
}

}  // namespace

FamiliarHandler::FamiliarHandler(const rt::Ref<Player>& owner) : player(owner) {}
FamiliarHandler::FamiliarHandler(rt::EmptyTag) {}
FamiliarHandler::~FamiliarHandler() = default;

bool FamiliarHandler::isLocal(const rt::Ref<Player>& p) const {
  return p && p.get() == Main::getLocalPlayer().get();
}

rt::Ref<world::Area> FamiliarHandler::areaOf(const rt::Ref<Player>& p) {
  if (!p) return nullptr;
  if (p->vehicle) return p->vehicle->getArea();
  return rt::as<world::Area>(p->area.lock());
}

void FamiliarHandler::init() {
  if (familiar) return;
  // Drops a slot listener and hub entry left from an earlier `init`, so that calling it twice does
  // not listen twice.
  destroy();
  rt::Ref<Player> p = player.lock();
  if (p && p->equipment)
    if (rt::Ref<item::EquipmentSlots::Cell> cell = p->equipment->get(slotName()))
      slot_ = rt::Subscription(cell, rt::Atom(orvex::common::mutables::Mutable::UPDATED),
                               rt::self(this, &FamiliarHandler::change_familiar));
  change_familiar(rt::Dynamic());
  // Set after the first summoning, so `change_familiar` does not join the hub by itself during
  // `init`; the line below decides that.
  handling_ = true;
  // Another player's handler has nothing to do on the frame hub while no
  // familiar of it is out; it joins the hub when one is shown.
  if (isLocal(p) || familiar) joinHub();
}

void FamiliarHandler::joinHub() {
  if (onHub_) return;
  onHub_ = true;
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void FamiliarHandler::destroy() { stopHandling(); }

void FamiliarHandler::stopHandling() {
  // The listener goes first, so no slot event can summon a new familiar once the old one is
  // hidden.
  slot_.clear();
  hide();
  refused_ = false;
  onHub_ = false;
  handling_ = false;
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void FamiliarHandler::hide() {
  if (!familiar) return;
  // The field is emptied before `remove` runs, so whoever asks the handler meanwhile finds no
  // familiar; the local reference keeps it alive for the call.
  rt::Ref<Familiar> f = std::move(familiar);
  familiar = nullptr;
  f->remove();
  rt::Ref<Player> p = player.lock();
  if (isLocal(p) && p->mutex) {
    rt::Mutex::Lock hold(*p->mutex);
    p->__familiar_flags &= ~kShownBit;
  }
}

void FamiliarHandler::readItem(const rt::Ref<item::Item>& it) {
  const rt::String params = it->getNameStr();
  // The expiry test comes first because a new item could lie at the address of a freed one. A null
  // parameter text and an empty one count as different.
  if (!readItem_.expired() && readItem_.unsafeGet() == it.get() && readParams_ == params &&
      readParams_.isNull() == params.isNull()) {
    // A type that was not registered is asked again (a retry, not every frame).
    if (child_ && !type_) readType(params);
    return;
  }
  readItem_ = it;
  readParams_ = params;
  child_ = nullptr;
  type_ = nullptr;
  swims_ = false;
  rt::Ref<orvexfl::IXml> def = it->info ? it->info->xml : nullptr;
  rt::Ref<orvexfl::IXml> mod = params.isNull() ? nullptr : item::ItemInfo::getMod(params);
  // Oxygen is needed unless something says "false". A definition with "false" settles it whatever
  // the modifier says; with no such attribute in either, the item needs oxygen.
  needsO2_ = !(def && def->get(rt::String("needsO2")) == rt::String("false")) &&
             effective(mod, def, rt::String("needsO2")) != rt::String("false");
  // Either side can grant this: "true" in the definition holds even if the modifier says "false",
  // and a modifier's "true" is enough alone.
  flyOrbit_ = (def && def->get(rt::String("flyOrbit")) == rt::String("true")) ||
              effective(mod, def, rt::String("flyOrbit")) == rt::String("true");
  child_ = firstChild(def, slotName());
  if (child_) readType(params);
}

void FamiliarHandler::readType(const rt::String& params) {
  type_ = FamiliarType::getType(child_->get(rt::String("id")), params);
  // Subclasses of `Swimming` count too. Without a type the item is treated as a non-swimmer.
  swims_ = type_ && type_->type && type_->type->info() &&
           Swimming::__staticClass().isAssignableFrom(type_->type->info());
}

bool FamiliarHandler::isOrbit(const rt::Ref<world::Area>& area) {
  // The id is compared as well as the object, so an area whose id changes is looked up again.
  if (!orbitArea_.expired() && orbitArea_.unsafeGet() == area.get() && orbitAreaId_ == area->id && orbitAreaId_.isNull() == area->id.isNull())
    return orbit_;
  orbitArea_ = area;
  orbitAreaId_ = area->id;
  orbit_ = false;
  if (!area->id.isNull() && area->id.length() > 0) {
    rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
    orbit_ = def && def->nodeName() == rt::String("orbit");
  }
  return orbit_;
}

bool FamiliarHandler::change_familiar(const rt::Dynamic&) {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  const bool local = isLocal(p);
  if (!local) {
    int32_t flags = 0;
    if (p->mutex) {
      rt::Mutex::Lock hold(*p->mutex);
      flags = p->__familiar_flags;
    } else {
      flags = p->__familiar_flags;
    }
    // Bit 2 decides for a remote player: while it is clear the equipped item is not even looked
    // at.
    if ((flags & kShownBit) == 0) {
      hide();
      refused_ = false;
      return false;
    }
  }
  hide();
  refused_ = false;
  rt::Ref<world::Area> area = areaOf(p);
  if (!area) return false;
  rt::Ref<item::Item> it = p->equipment ? p->equipment->getItem(slotName()) : nullptr;
  // Cancels a pending retry; only the failure at the end of this method starts a new one.
  familiar_check = -1;
  if (!it) {
    readItem_ = nullptr;
    child_ = nullptr;
    type_ = nullptr;
    return false;
  }
  readItem(it);
  // The rules are asked before the familiar is built, so that an item they
  // refuse costs nothing while it waits; they are tried again every frame.
  if (needsO2_ && !swims_ && !area->hasOxygen()) {
    refused_ = true;
    return false;
  }
  if (!flyOrbit_ && isOrbit(area)) {
    refused_ = true;
    return false;
  }
  // May stay null: no familiar child, an unknown type, or a local familiar that `create` found no
  // place for. These end in the timed retry below.
  if (type_ && child_) familiar = type_->create(it, p, child_);
  if (familiar && area->renderer && area->renderer->over_objects) {
    if (local && p->mutex) {
      rt::Mutex::Lock hold(*p->mutex);
      // Rounds half up, so 10.5 gives 11 and -2.5 gives -2. Position and shown bit change under
      // one lock, so a reader holding the mutex does not see the bit with an old position.
      p->__familiar_x = static_cast<int32_t>(std::floor(familiar->get_x() + 0.5));
      p->__familiar_y = static_cast<int32_t>(std::floor(familiar->get_y() + 0.5));
      p->__familiar_flags |= kShownBit;
    }
    area->renderer->over_objects->addChildAt(familiar, 0);
    if (!local && handling_) joinHub();
    return true;
  }
  familiar_check = kRetryFrames;
  return false;
}

bool FamiliarHandler::summon() {
  rt::Ref<Player> p = player.lock();
  if (!isLocal(p)) return false;
  return change_familiar(rt::Dynamic());
}

rt::Ref<Familiar> FamiliarHandler::__getFamiliar() {
  if (!familiar) change_familiar(rt::Dynamic());
  return familiar;
}

void FamiliarHandler::enter_frame(double delta) {
  rt::Ref<Player> p = player.lock();
  rt::Ref<world::Area> area = areaOf(p);
  if (!area || !area->renderer) {
    // Without an area or a renderer there is no layer to show anything on, so handling ends until
    // the next `init`.
    stopHandling();
    return;
  }
  const platform::display::DisplayObjectContainer* layer = area->renderer->over_objects.get();
  if (!isLocal(p)) {
    // A parent other than the current layer means the area's display changed or the familiar was
    // taken off; for a remote player this ends handling instead of summoning again.
    if (familiar && familiar->get_parent().get() != layer) stopHandling();
    return;
  }
  if (familiar) {
    // A familiar that cannot measure its way to the player (a swimmer while
    // the player is out of the water) is not too far.
    const double d = familiar->playerDistance();
    if (familiar->get_parent().get() != layer || (std::isfinite(d) && d > kTooFar)) {
      change_familiar(rt::Dynamic());
      return;
    }
  } else if (refused_) {
    change_familiar(rt::Dynamic());
    return;
  }
  if (familiar_check > 0) {
    familiar_check -= delta;
    if (familiar_check <= 0) change_familiar(rt::Dynamic());
  }
}

RT_REGISTER(FamiliarHandler, "com.tamsinvoll.mining.familiar.FamiliarHandler", rt::Object)
void FamiliarHandler::__reflect(rt::ClassBuilder<FamiliarHandler>& b) {
  using C = FamiliarHandler;
  b.ctor<rt::Ref<Player>>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("familiar", &C::familiar)
      .field("familiar_check", &C::familiar_check)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("change_familiar", &C::change_familiar, rt::opt(rt::Dynamic()))
      .method("hide", &C::hide)
      .method("summon", &C::summon)
      .method("__getFamiliar", &C::__getFamiliar)
      .method("enter_frame", &C::enter_frame);
}

}  // namespace mining::familiar
