#pragma once
// Base of the object definitions read from the data (generic objects, placed
// item objects, blueprints, players, NPCs, bushes and trees, attackable,
// enemy and vehicle definitions): identity, maximum health, colour, hitbox
// and sounds, the display texts the interface asks of any object, and the
// static registries of definitions and of hit-effect elements by id.
//
// `xml` is a member name other code relies on: the "extends" merging of data
// elements reads a base definition's element through it by name.
//
// The hitbox: a child "hitbox" with decimal "x", "y", "width", "height".
// Absent "x"/"y" read 0 (no offset); an absent "width"/"height" is kept as
// +infinity, which `modifyHitbox` takes as "keep the bounds' size".

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Object;
class HitEffect;
class Element;

class ObjectInfo : public rt::Object {
 public:
  // A null id becomes "<generated>"; a null element an empty view (and then
  // colour white, scale 1, no sounds, no hitbox).
  ObjectInfo(rt::String id, int32_t health, rt::Ref<orvexfl::IXml> xml);
  // A definition read from its view: its "id" and "health" (0 when absent or
  // not a number). A null view throws "Null Object Reference".
  explicit ObjectInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit ObjectInfo(rt::EmptyTag) {}

  rt::String id;
  int32_t health = 0;
  rt::Ref<orvexfl::IXml> xml;
  // 0xRRGGBB from "color" (hex digits without prefix; 0 when not a number).
  int32_t color = 0xFFFFFF;
  double colorScale = 1.0;
  // Sound role -> sound name from the "sound" children, or null.
  rt::Ref<rt::Object> sounds;
  rt::Ref<platform::geom::Rectangle> hitbox;

  // ---- overridable, in slot order ----
  // The world object of this definition at (x, y) pixels; abstract here.
  virtual rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y);
  // The animation frame shown as the icon (0 here; kinds give a tiles.Frame).
  virtual rt::Dynamic getIconFrame();
  // The tile that stands for the definition as an icon; abstract here.
  virtual rt::Dynamic createIcon();
  // The tile id shown in labels: "icon", else id + ".ico".
  virtual rt::String getDisplayTile();
  // The reference of the display name: "title", or null.
  virtual rt::String getDisplayId();

  // ---- display ----
  rt::Ref<orvex::common::mutables::Mutable> getDisplayName(const rt::Ref<rt::DynStringMap>& vars);
  rt::Ref<orvex::common::mutables::Mutable> getTitle(const rt::Ref<rt::DynStringMap>& vars);
  // The label as formatted text: colour, tile tag, name.
  rt::String getDisplay(bool bright = false, const rt::String& tile = rt::String(),
                        const rt::String& anim = rt::String(), const rt::String& name = rt::String());
  rt::Ref<rt::Object> createIconable(const rt::Ref<rt::DynStringMap>& vars);
  // Colours the sprite by `color` / `colorScale`; returns it.
  rt::Ref<platform::display::DisplayObject> tint(const rt::Ref<platform::display::DisplayObject>& sprite);
  // Moves the rectangle by the hitbox offsets and gives it the hitbox size
  // (a size the hitbox does not give stays).
  void modifyHitbox(const rt::Ref<platform::geom::Rectangle>& rect);
  // Runs the definition's event script `name` for the player (see Main.runEvent);
  // the target defaults to the definition.
  rt::Dynamic runEvent(const rt::Ref<rt::Object>& player, const rt::String& name, const rt::Dynamic& target,
                       const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars);

  // ---- registry ----
  // id -> definition; null until the first `loadInfo` and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<ObjectInfo>>> info;
  // The definition under `id`, or null; a non-empty id it does not hold logs
  // "No Object found: " + id and raises the game's missing-definition flag.
  static rt::Ref<ObjectInfo> get(const rt::String& id);
  // The same lookup without a report.
  static rt::Ref<ObjectInfo> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // Stores `info` under its id ("Overwrite Object: " + id when the id is taken
  // by anything but a placed-item definition).
  static void loadInfo(const rt::Ref<ObjectInfo>& info);
  // get(id)'s definition's object at (x, y); null (after the report) for an
  // unknown id.
  static rt::Ref<world::Object> make(const rt::String& id, int32_t x, int32_t y);
  // Forgets both registries.
  static void reset();

  // Hit-effect elements by their "id".
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> hitEffects;
  static rt::Ref<orvexfl::IXml> getHitEffectById(const rt::String& id);
  static void loadHitEffect(const rt::Ref<orvexfl::IXml>& xml);
  // The resolvers of the forms in which data and projectiles name a hit
  // effect; HitEffect holds the implementation (see its statics of the same
  // names), these are the same functions reached through the definitions.
  static rt::Ref<HitEffect> createHitEffect(const rt::String& id, const rt::Dynamic& object,
                                            const rt::Ref<Element>& element);
  static rt::Ref<HitEffect> parseHitEffect(const rt::Dynamic& data, const rt::Dynamic& object,
                                           const rt::Ref<Element>& element);
  static rt::Ref<HitEffect> parseHitEffectString(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                                 const rt::String& text);
  static rt::String toHitEffectString(const rt::Dynamic& view);
  static rt::Ref<HitEffect> _getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                          const rt::Dynamic& get, const rt::Dynamic& elementsNamed);
  static rt::Ref<HitEffect> getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                         const rt::Ref<rt::Xml>& xml);
  static rt::Ref<HitEffect> getHitEffectI(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                          const rt::Dynamic& view);

  // Raises the game's missing-definition flag (`Main.error`).
  static void raiseMissing();

  // The first child element named `name` of a view, or null.
  static rt::Ref<rt::Xml> firstChild(const rt::Ref<orvexfl::IXml>& xml, const rt::String& name);

  RT_CLASS(ObjectInfo)

 private:
  void readAttributes();
};

}  // namespace mining::world
