#pragma once
// A companion creature.
// Interim: only what placed objects ask of familiars: the animation id of a
// familiar element for a state (its "<key>_anim" attribute, else its
// "animation" attribute, else its "tile", followed by "." and the key). No
// familiars are made, drawn or moved.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::familiar {

class Familiar : public rt::Object {
 public:
  RT_CLASS(Familiar)
  Familiar() = default;
  explicit Familiar(rt::EmptyTag) {}

  // `x` is a familiar element (an Xml or a view answering get/exists); null
  // gives null.
  static rt::String _getAnim(const rt::Dynamic& x, const rt::String& key);
};

}  // namespace mining::familiar
