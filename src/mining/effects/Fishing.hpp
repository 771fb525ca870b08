#pragma once
// Fishing: the default fishing definition, which lets every area with water
// be fished when its own definition names no "fishing" element, and the
// fishing game a cast starts.
//
// Interim: the game keeps what the cast gave it (the rod item, the casting
// sprite, the area and whether the spot is fishable) and records its start
// (`started`, `startValue`, `startCancelled`); no line, bite or catch runs.
// While a test has set `cast`, every game made appends itself there.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::effects {

class Fishing : public rt::Object {
 public:
  RT_CLASS(Fishing)

  // The default fishing definition (an XML element), or null; null at start.
  static rt::Dynamic default_xml;
  static void setDefault(const rt::Dynamic& xml);
  static bool hasDefault();

  // ---- the fishing game of one cast ----
  Fishing() = default;
  Fishing(const rt::Dynamic& use, const rt::Dynamic& sprite, const rt::Dynamic& area, bool fishable);
  rt::Dynamic use;
  rt::Dynamic sprite;
  rt::Dynamic area;
  bool fishable = false;
  // Begins the game when the cast animation completes: `value` is the
  // area's fishable answer, `cancelled` true when the cast was cut short.
  void start(int32_t value, bool cancelled);
  bool started = false;
  int32_t startValue = 0;
  bool startCancelled = false;
  static rt::Ref<rt::DynArray> cast;
};

}  // namespace mining::effects
