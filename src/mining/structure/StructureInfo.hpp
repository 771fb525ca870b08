#pragma once
// One structure definition (a "structure" data element) and the registry of
// definitions by id. It knows the structure's size and graphics, lights, hit
// box, drawing priority and offsets, and the class that implements it (named
// by "type"); it creates, builds and loads structures of that class.
// Everything else a structure does is read from `xml` by the structure.

#include <cstdint>

#include "mining/structure/Buildable.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace orvex::common::mutables {
class Mutable;
}

namespace mining::structure {

class Structure;

class StructureInfo : public rt::Object, public Buildable {
 public:
  RT_CLASS(StructureInfo)

  // id -> placeable definition; null until the first one and after `reset`.
  // Every entry implements `Buildable` (`Buildable::of`): structure
  // definitions, compounds (`CompoundStructure`) and the like, so whatever
  // builds or loads by id can name any of them.
  static rt::Ref<rt::StringMap<rt::Ref<rt::Object>>> structures;
  // Registers (a taken id logs "Overwrite Structure: " + id; the new one
  // wins); an entry that is not `Buildable` is refused with a thrown text.
  static void set(const rt::String& id, const rt::Ref<rt::Object>& entry);
  // The entry, or null; a non-empty id without one logs
  // "No Structure found: " + id and raises the game's missing-data flag.
  static rt::Ref<rt::Object> get(const rt::String& id);
  // The entry, or null, silently.
  static rt::Ref<rt::Object> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // `get`, null unless the entry is a plain structure definition (a
  // compound answers null; a missing id is reported as by `get`).
  static rt::Ref<mining::structure::StructureInfo> getStructure(const rt::String& id);
  static void reset();
  // The graphics of a definition: {tile, width, height} (pixels).
  static rt::Ref<rt::Anon> createTile(const rt::Ref<orvexfl::IXml>& xml, const rt::String& prefix);

  explicit StructureInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit StructureInfo(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::String id;
  int32_t width = 0;
  int32_t height = 0;
  bool room = false;
  rt::Dynamic tile;
  int32_t offsetY = 0;
  int32_t offsetX = 0;
  int32_t playerY = 0;
  rt::Ref<orvexfl::IXml> xml;
  // How its "onTick" script is named when its budget stops it in play
  // ("mod Mills, data/mods/mills/, structure 'mill' > onTick"): made on
  // first use, as every tick of every such structure names it.
  rt::String __tickPlace;
  // The class named by "type" (a class value), or null for plain structures.
  rt::Dynamic type;
  int32_t priority = 0;
  rt::Ref<rt::Array<rt::Ref<world::LightInfo>>> lights;
  rt::String animation;
  rt::String nightAnimation;
  rt::Ref<platform::geom::Rectangle> hitbox;

  // The definition's attribute, or null.
  rt::String attr(const char* name) const;

  // A structure of this definition at pixel (x, y), after its "init" event.
  virtual rt::Ref<Structure> create(int32_t x, int32_t y);
  // The same for a structure that a record is about to fill (forRecord):
  // a kind that draws something at construction (a market's stock) leaves
  // that to the record.
  rt::Ref<Structure> instantiate(int32_t x, int32_t y, bool forRecord);
  rt::Ref<Structure> build(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& area, int32_t x, int32_t y,
                           const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;
  void load(const rt::Ref<rt::io::Input>& input, int32_t version, int32_t x, int32_t y, const rt::Dynamic& onLoaded,
            const rt::Dynamic& extra) override;
  // The display name (an observable text).
  rt::Ref<orvex::common::mutables::Mutable> getName();
  // The animation id of a state (see the source for the fallbacks).
  rt::String getAnim(const rt::String& state, const rt::String& fallback = rt::String("idle"),
                     const rt::String& base = rt::String());
  // Moves the rectangle by the hit box and gives it the hit box's size.
  void modifyHitbox(const rt::Ref<platform::geom::Rectangle>& rect);

  // Night, for the animation bases: game hour below 5 or above 20.
  static bool isNight();
};

}  // namespace mining::structure
