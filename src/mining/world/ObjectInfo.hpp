#pragma once
// Base of the object definitions read from the data: its id, health and
// definition element, and the registry of all definitions by id. A definition
// makes the world object it describes (`create`) and its icon (`createIcon`);
// kinds such as player types override both.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Object;

class ObjectInfo : public rt::Object {
 public:
  ObjectInfo(rt::String id, int32_t health, rt::Ref<orvexfl::IXml> xml);
  // A definition read from its view: its "id" and "health" (0 when absent or
  // not a number). A null view throws "Null Object Reference".
  explicit ObjectInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit ObjectInfo(rt::EmptyTag) {}

  rt::String id;
  int32_t health = 0;
  // The definition's element view; also carries attributes read elsewhere
  // ("kill_achievement", "name", ...).
  rt::Ref<orvexfl::IXml> xml;

  // The world object of this definition at (x, y) pixels. Each kind of
  // definition makes its own kind of object; this base throws.
  virtual rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y);
  // The definition's icon (a display object), or null.
  virtual rt::Dynamic createIcon();

  // The registry: id -> definition. Null until the first `loadInfo`.
  static rt::Ref<rt::StringMap<rt::Ref<ObjectInfo>>> objects;
  // The definition under `id`, or null; a non-empty id it does not hold logs
  // "No Object found: " + id and raises the game's missing-definition flag.
  static rt::Ref<ObjectInfo> get(const rt::String& id);
  // The same lookup without a report.
  static rt::Ref<ObjectInfo> _get(const rt::String& id);
  // Stores `info` under its id ("Overwrite Object: " + id when the id is taken
  // by anything but a placed-item definition).
  static void loadInfo(const rt::Ref<ObjectInfo>& info);
  // Empties the registry, then registers the built-in definitions.
  static void reset();
  // The definition's label: its "name" attribute, else its id.
  static rt::String getDisplay(const rt::Ref<ObjectInfo>& info);

  // Hit-effect views by their "id".
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> hitEffects;
  static rt::Ref<orvexfl::IXml> getHitEffectById(const rt::String& id);
  static void loadHitEffect(const rt::Ref<orvexfl::IXml>& xml);

  // Raises the game's missing-definition flag (`Main.error`).
  static void raiseMissing();

  RT_CLASS(ObjectInfo)
};

}  // namespace mining::world
