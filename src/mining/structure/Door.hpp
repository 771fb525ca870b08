#pragma once
// A door: operating it closes an iris over the screen, takes the player to
// its target (an area id and a pixel position) or, without a target of its
// own, back to the return point the player keeps, and then runs the
// definition's "afterTeleport" script.
//
// The target comes from the placing element's first "teleport" child
// (`loadXML`), the definition's first "return" child, a saved record, the
// door it replaces, or the network. Both "teleport" and "return" give
// "area", "x" and "y" in tiles (decimals allowed; no "y" means one tile
// above the row, -16 pixels) and "allowReturn" ("true": going through stores
// a return point). A definition with allowReturn="false" never lets its
// doors store one, and a door of it without target takes the definition's
// "return" element.
//
// Every change of `area_id`, `x`, `y` or `allowReturn` goes through its
// setter, which announces "update_location" only when the value changes.
//
// Record payload after the base's: str area id (0xFFFF: none); when there is
// one, i32 x, i32 y (pixels) and u8 flags (2: returning not allowed).

#include <cstdint>

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Door : public Structure {
 public:
  RT_CLASS(Door)
  Door() = default;
  Door(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Door(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  // The target area's id; null when the door has no target of its own.
  rt::String area_id;
  // The target position in area pixels.
  int32_t x = 0;
  int32_t y = 0;
  // Going through stores the player's return point.
  bool allowReturn = false;

  static const rt::Atom UPDATE_LOCATION;

  void onOperate(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
  void loadXML(const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& vars) override;

  // Takes the target of a "teleport" or "return" element (an `rt::Xml` or
  // an `orvexfl::IXml` view).
  void parseTeleport(const rt::Dynamic& element);
  // A definition with allowReturn="false": no return point, and a door
  // without target takes the definition's first "return" element.
  void checkReturn();
  // Moves the player to the target, else back to its return point ("No
  // place to return to!" without one), then runs "afterTeleport" for the
  // player, whether or not the player moved.
  void teleport(const rt::Ref<rt::Object>& player);
  // The vertical shift of the iris for the player: 48 pixels when the
  // "pickaxe" slot names a flag the player's owner has not got, else 0.
  static double fadeOffset(const rt::Ref<rt::Object>& player);

  rt::String set_area_id(const rt::String& value);
  int32_t set_x(int32_t value);
  int32_t set_y(int32_t value);
  bool set_allowReturn(bool value);
  rt::String get_area_id() const { return area_id; }
  int32_t get_x() const { return x; }
  int32_t get_y() const { return y; }
  bool get_allowReturn() const { return allowReturn; }

 private:
  void changed();
};

}  // namespace mining::structure
