#pragma once
// A player type: the definition a player is made from (vitals, speed,
// sight, highest level, learnable skills and their maxima, the stats its
// character screens list, lights, looks and talk sound). Kept in the
// object-definition registry under its id.

#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/LayerManager.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"

namespace mining {

class Player;
class StatIterator;

class PlayerInfo : public world::ObjectInfo {
 public:
  explicit PlayerInfo(rt::Ref<orvexfl::IXml> xml);
  explicit PlayerInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  static int32_t DEFAULT_MAX_DEPTH;

  rt::String layers;
  int32_t stamina = 0;
  int32_t speed = 0;
  int32_t oxygen = 20;
  int32_t maxLevel = 0;
  rt::String talkSfx;
  // The first "light" child element's definition, or null.
  rt::Ref<world::LightInfo> light;
  bool hasBeard = false;
  int32_t sight = 3;
  rt::Ref<rt::StringMap<int32_t>> skills;
  rt::Ref<rt::Array<rt::String>> skills_ordered;
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> stats;
  // Modifier lights by their "id" number ("modLight" elements).
  rt::Ref<rt::IntMap<rt::Ref<world::LightInfo>>> mod_lights;
  int32_t max_depth = 80;

  // A player of this type in the game's current state.
  rt::Ref<world::Object> create(rt::Dynamic a, rt::Dynamic b) override;
  // makeTile with no looks.
  rt::Dynamic createIcon() override;
  // The layered, recoloured tile sheet for the given looks.
  // Null when the layer definition cannot be baked.
  rt::Ref<orvexfl::AutoTileBitmap> makeTile(const rt::Ref<orvexfl::LayerManager::Colors>& looks1,
                                            const rt::Ref<orvexfl::LayerManager::Offsets>& looks2);
  // "type" of the first child `elementName` whose "id" is id; else id.
  rt::String getElementType(const rt::String& elementName, const rt::String& id);
  int32_t getMaxLevel(const rt::String& skillId) const;
  // Iterator over the skill ids in document order.
  rt::Dynamic getSkills();
  rt::Ref<StatIterator> getStats(const rt::Ref<Player>& player);
  // Adds or replaces a modifier light from the first element of `text`.
  void parseModLight(const rt::String& text);

  RT_CLASS(PlayerInfo)
};

}  // namespace mining
