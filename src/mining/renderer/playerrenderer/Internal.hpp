#pragma once
// Helpers that several of PlayerRenderer's sources share (playerrenderer/Frame.cpp,
// playerrenderer/Movement.cpp, playerrenderer/Mining.cpp, playerrenderer/Melee.cpp,
// …). Only PlayerRenderer's own sources include this header.

#include "mining/Iteration.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Xml.hpp"

#include <cmath>

namespace mining::renderer::playerrenderer_detail {

inline const rt::String kTrue("true");

// Raises the local-action flag for a scope and puts back what it was on
// every exit, exceptions too.
struct ActionKey : orvexfl::transition::ActionKeyScope {
  ActionKey() : ActionKeyScope(true) {}
};

// The item held up as a shield, or null.
inline rt::Ref<item::Item> raisedShield(Player& p) {
  if (!p.shield) return nullptr;
  return p.shield->get().as<item::Item>();
}
inline bool shieldRaised(Player& p) { return static_cast<bool>(raisedShield(p)); }

// The looping sound of a raised shield: "blockLoop", else "loop" (null
// when neither or no shield is raised).
inline rt::String shieldLoop(Player& p) {
  rt::Ref<item::Item> s = raisedShield(p);
  if (!s) return rt::String();
  rt::Ref<item::ItemInfo> info = s->getInfo();
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return rt::String();
  static const rt::String blockLoop("blockLoop"), loop("loop");
  if (xml->exists(blockLoop)) return xml->get(blockLoop);
  return xml->exists(loop) ? xml->get(loop) : rt::String();
}

// Plays a registered sound by name at its registered volume; nothing for
// a name without a sound.
inline void playNamed(const rt::String& name) { SoundSink::playSound(name); }

// The camera's lit flag: true unless the "pickaxe" slot definition names a
// "flag" the player's state does not have.
inline bool litFlag(Player& p) {
  static const rt::String pick("pickaxe");
  const rt::String flag = p.equipment ? p.equipment->getSlotFlag(pick) : rt::String();
  if (flag.isNull()) return true;
  rt::Ref<Player> owner = p.getOwner();
  return owner && owner->state && owner->state->getFlag(flag);
}

inline double roundHalf(double v) { return std::floor(v + 0.5); }

inline int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// An attribute read as an Int: 0 when absent or not a number.
inline int32_t attrInt(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return 0;
  const rt::String v = xml->get(name);
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

inline int32_t attrInt(const rt::Xml& xml, const rt::String& name) {
  const rt::String v = xml.get(name);
  return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0);
}

// An attribute read as a Float: 0 when absent or not a number.
inline double attrFloat(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return 0;
  const rt::String v = xml->get(name);
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}

inline bool attrTrue(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  return xml && xml->get(name) == rt::String("true");
}

// Each child element of an iterator value (hasNext/next) as an rt::Xml.
template <class F>
void eachElement(const rt::Dynamic& it, F&& f) {
  while (!it.isNull() && Iteration::hasNext(it)) {
    const rt::Dynamic v = Iteration::next(it);
    if (rt::Ref<rt::Xml> x = v.as<rt::Xml>()) {
      f(*x);
    } else if (rt::Ref<orvexfl::IXml> ix = v.as<orvexfl::IXml>()) {
      f(ix);
    }
  }
}

// The first child element of that name, or null.
inline rt::Dynamic firstNamed(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name) {
  if (!xml) return rt::Dynamic();
  const rt::Dynamic it = xml->elementsNamed(name);
  if (!it.isNull() && Iteration::hasNext(it)) return Iteration::next(it);
  return rt::Dynamic();
}

// Frames of a wait given in 60ths of a second at the sprite's own rate.
inline int32_t scaledFrames(double delay, double fps) {
  const double scale = fps / 60.0;
  return static_cast<int32_t>(std::floor(delay / (scale > 0 ? scale : 1.0) + 0.5));
}

}  // namespace mining::renderer::playerrenderer_detail
