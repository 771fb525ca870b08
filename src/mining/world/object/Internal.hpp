#pragma once
// Helpers that several of the world object's sources share (object/Core.cpp,
// object/Record.cpp, object/Health.cpp, object/HitEffects.cpp,
// object/Presentation.cpp, object/MovementRules.cpp). Only the object's own
// sources include this header; everything else uses `mining::world::Object`
// as declared in Object.hpp.

#include "mining/seam/NoticeSink.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

#include <cstdint>

namespace mining::world::object_detail {

// An attribute of the definition's element (null without one); a missing
// definition throws the null-reference error.
inline rt::String attrOf(const rt::Ref<ObjectInfo>& info, const char* name) {
  if (!info) rt::throwNullReference();
  return info->xml ? info->xml->get(rt::String(name)) : rt::String();
}

// The text a true attribute is written as.
inline const rt::String& trueText() {
  static const rt::String t("true");
  return t;
}

// The object's place and size: `xPos` is the left edge, `yTile` the pixel
// y of the base row, so the box is (xPos, yTile + 16 - _height, _width,
// _height). setPosition re-files the object in its area.
inline double xPosOf(const Object& o) { return o.xPos; }
inline double yTileOf(const Object& o) { return o.yTile; }
inline double widthOf(const Object& o) { return o._width; }
inline double heightOf(const Object& o) { return o._height; }
inline void placeObject(Object& o, double xPos, double yTile, bool flag) {
  o.setPosition(static_cast<int32_t>(xPos), static_cast<int32_t>(yTile), flag);
}
inline void resizeBox(Object& o, double w, double h) {
  o._width = static_cast<int32_t>(w);
  o._height = static_cast<int32_t>(h);
}

// Puts the renderer's colour back after an effect's tint.
inline void restoreTint(Object& o) { o.updateTint(); }

inline double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The notification options and the two of them that hide damage popups.
inline int32_t notificationOptions() { return mining::seam::NoticeSink::notificationOptions(); }
constexpr int32_t kHideElementPopups = 2;
constexpr int32_t kHideCriticalPopups = 4;

}  // namespace mining::world::object_detail
