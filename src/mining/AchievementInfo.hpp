#pragma once
// One achievement definition from an "achievement" data element: its id,
// whether it is hidden ("hidden" exactly "true"), and the icons shown before
// (`locked`) and after (`unlocked`) it is gained.
//
// Icons (parseTile): with a "sheet" attribute the element's sheet is the tile
// sheet of that file (resolved against the resource prefix). An attribute
// value starting with "-" or "+" is a step from the default icon (so
// unlocked="+1" is the tile after the locked one); a value naming a
// registered tile is that tile; anything else is a tile number of the sheet
// (0 when absent or not a number). Without "unlocked" the unlocked icon is
// tile 0 of the sheet.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining {

class AchievementInfo : public rt::Object {
 public:
  RT_CLASS(AchievementInfo)

  AchievementInfo() = default;
  AchievementInfo(const rt::Ref<rt::Xml>& xml, const rt::String& prefix);

  rt::String id;
  bool hidden = false;
  // A tiles::Tile or a tiles::render::TileOffsetRenderer.
  rt::Dynamic locked;
  rt::Dynamic unlocked;

  static rt::Dynamic parseTile(const rt::Ref<rt::Xml>& xml, const rt::String& prefix, const rt::String& attr,
                               const rt::Dynamic& def);
};

}  // namespace mining
