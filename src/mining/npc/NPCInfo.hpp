#pragma once
// An NPC definition: one element of the data kind "npc", registered with
// the other world-object definitions (`ObjectInfo.loadInfo`). On top of the
// object definition it holds the NPC's tile, the classes it makes (the NPC
// class of "type" and the job class of "idle"), the action prompt, the talk
// sound, and its tooltip and light elements; it creates the NPC, builds its
// picture, names its animations and gives its display id and tile.
//
// Classes are found by their full name: "com.tamsinvoll.mining.npc." and
// the attribute's value with its first character raised ("mineOre" finds
// MineOre; "mine_ore" finds nothing). A name that matches no class leaves
// the field null without a message. The job is named by the attribute
// "idle", else by the "class" of the first child element "idle", which then
// becomes `idle_xml` (handed to the job's constructor).
//
// Picture (`createTile(seed)`): the registered tile "tile"; else, with
// "layers", a layered appearance recoloured from the seed (the same seed
// always gives the same look); else one shared empty tile. The bake a seed
// names is remembered (by its key in the layer cache, at most
// `kLookMemory` seeds): a seed asked for again takes the cached bake without
// working out its colours again, as long as the layer cache still holds that
// bake under that key.
//
// Animation ids (`getAnim(name)`): the attribute name + "_anim"; else
// id + "." + name when that tile animation is registered; else the prefix
// ("animation" + ".", default "npc.") + name.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mining/world/LightInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/StringMap.hpp"


namespace orvexfl {
class LayerManager;
}

namespace mining::npc {

class NPCInfo : public world::ObjectInfo {
 public:
  RT_CLASS(NPCInfo)

  // The package in which "type" and "idle" names are looked up.
  static constexpr const char* CLASS_PACKAGE = "com.tamsinvoll.mining.npc.";

  // Reads the definition from its view (a null view throws "Null Object Reference").
  explicit NPCInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit NPCInfo(rt::EmptyTag) : world::ObjectInfo(rt::EmptyTag{}) {}

  // ---- fields, in this order ----
  rt::String tile;
  // The class `create` makes instead of NPC, or null.
  rt::Ref<rt::ClassValue> type;
  // The job class, or null.
  rt::Ref<rt::ClassValue> idle;
  rt::String action;
  rt::String talkSfx;
  // The job's own element, when a child element names the job.
  rt::Ref<orvexfl::XmlPath> idle_xml;
  // The first "tooltip" child, or null.
  rt::Ref<rt::Xml> tooltip;
  // Built from the first "light" child, or null.
  rt::Ref<world::LightInfo> light;

  // ---- overrides, in slot order ----
  // A new NPC (or of the class `type`, null when that makes no world
  // object) at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // The registered tile `tile`, or null ("No Tile found: " for an unknown id).
  rt::Dynamic createIcon() override;
  // "icon", else tile + " anim=" + getAnim("idle"); null without either
  // (a generated look names no tile).
  rt::String getDisplayTile() override;
  // "title", else "npc>" + id.
  rt::String getDisplayId() override;

  // ---- operations of its own ----
  // The NPC's picture for an appearance seed (see the header).
  rt::Dynamic createTile(int32_t seed);
  rt::String getAnim(const rt::String& name);
  // The handler of the scripts called `name`, prepared for the player and
  // NPC (player variables bound into vars), or null.
  rt::Ref<rt::Object> getEvent(const rt::String& name, const rt::Ref<rt::Object>& player, const rt::Dynamic& npc,
                               const rt::Ref<rt::DynStringMap>& vars, const rt::Ref<rt::Function>& extra);

  // Whether a tooltip script of this definition fails for the first time.
  // The prompt is asked for every frame and by every NPC of a definition, so
  // a failing script is reported once per definition, not every frame.
  bool firstFailure(const rt::String& script);

  // The class of that name in the NPC package (first character raised), or null.
  static rt::Ref<rt::ClassValue> findClass(const rt::String& name);
  // The tile every NPC without a picture shares, made on first use.
  static rt::Ref<rt::Object> emptyTile();

 private:
  static constexpr size_t kLookMemory = 32;
  // A seed's bake: its key in the layer cache and what it held there.
  struct Look {
    rt::String key;
    rt::WeakRef<orvexfl::LayerManager> set;
  };
  static rt::Ref<rt::Object> empty_;
  std::unordered_set<std::string> failedScripts_;
  std::unordered_map<int32_t, Look> looks_;
};

}  // namespace mining::npc
