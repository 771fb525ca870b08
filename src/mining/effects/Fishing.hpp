#pragma once
// Fishing. Interim: only the default fishing definition, which lets every area
// with water be fished when its own definition names no "fishing" element;
// casting, catches and their definitions come with the fishing effect itself.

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
};

}  // namespace mining::effects
