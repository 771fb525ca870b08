#pragma once
// A row of cloud sprites that drift from the right edge of the sky to the
// left, one pixel every 10 frame-time units, and are replaced as they leave.
// Clouds are tiles shown as icons, taken in turn from the element's list; a
// new layer continues the sequence and the positions of the layer shown last.

#include <cstdint>

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace tiles {
class Tile;
}

namespace mining::renderer {

class Clouds : public platform::display::Sprite {
 public:
  RT_CLASS(Clouds)

  // Most clouds one layer keeps; a larger "count" is capped with a log line.
  static constexpr int32_t MAX_COUNT = 64;

  // Builds the layer from a "clouds" element: "count" (default 3) and its
  // "tile" children (by "id"; unknown ids are reported and skipped).
  explicit Clouds(const rt::Ref<rt::Xml>& xml);
  explicit Clouds(rt::EmptyTag) {}
  ~Clouds() override;

  int32_t count = 3;
  double frames = 10;
  int32_t kind = 0;
  rt::Ref<rt::Array<rt::Ref<::tiles::Tile>>> tiles;

  // The layer put on the stage most recently.
  static rt::Ref<Clouds> last;
  // The uniform random source in [0, 1) the clouds' heights come from (the
  // platform's by default; tests script it).
  static double (*random)();

  // Added to the stage: listens to the stage's frames and lays out the clouds.
  void init(const rt::Dynamic& e);
  // Removed from the stage: stops listening.
  void destroy(const rt::Dynamic& e);
  void enter_frame(const rt::Dynamic& e);
  // A new cloud at the right edge (x 256, a random y from 0 to 40); null when
  // the layer has no tiles.
  rt::Ref<platform::display::DisplayObject> addCloud();
  // One pixel left; false once the cloud has left the sky (x + 53 <= 0).
  bool handleCloud(const rt::Ref<platform::display::DisplayObject>& cloud);

 private:
  rt::Ref<rt::Function> onAdded_, onRemoved_, onFrame_;
  rt::Ref<platform::display::Stage> listening_;
};

}  // namespace mining::renderer
