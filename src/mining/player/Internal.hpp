#pragma once
// Helpers that several of the player's sources share (player/Vitals.cpp,
// player/Eating.cpp, player/Damage.cpp, player/Combat.cpp, …). Only the
// player's own sources include this header; everything else uses
// `mining::Player` as declared in Player.hpp.

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/BaseInventory.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/String.hpp"

#include <algorithm>
#include <cstdint>

namespace mining::player_detail {

// Clamps a 64-bit product or sum into the Int range.
inline int32_t clampInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The value of a stat the player may lack, without creating it.
inline int32_t progStat(const rt::Ref<Stats>& stats, const char* name) {
  if (!stats || !stats->stats) return 0;
  const rt::Ref<Stat>* s = stats->stats->find(rt::String(name));
  return s && *s ? (*s)->get() : 0;
}

// The player type's XML (null without a type).
inline rt::Ref<orvexfl::IXml> progXml(const rt::Ref<PlayerInfo>& type) { return type ? type->xml : nullptr; }

// The texts a boolean setting or script value is written as.
inline const rt::String kTrue("true");
inline const rt::String kFalse("false");

// A new observable value holding `v`.
rt::Ref<orvex::common::mutables::Mutable> observable(const rt::Dynamic& v);

// A player popup at the HUD's message spot (128, 52); shown only while the
// game's application runs (a remote or headless player shows nothing).
void vitalsPopup(const rt::Ref<orvex::common::mutables::Mutable>& text, double drift, int32_t color, int32_t outline,
                 int32_t fadeIn, int32_t hold, int32_t fadeOut);

// The inventory automatic eating searches: the ridden vehicle's while the
// player rides one, else the player's own.
rt::Ref<item::BaseInventory> eatingInventory(Player* p);

// The running game's local player, or null.
rt::Ref<Player> localPlayer();

}  // namespace mining::player_detail
