#pragma once
// A display object that changes the audible range of the positional sounds
// attached to it (LocationSound multiplies its range by the answers when it
// is made). getSoundRange(axis): axis 0 is horizontal, 1 vertical; 0 or less
// switches that axis off. Class record "com.tamsinvoll.orvexfl.adv.sound.Soundable".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace orvexfl::adv::sound {

class Soundable {
 public:
  virtual ~Soundable() = default;

  virtual double getSoundRange(int32_t axis) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Soundable>& b);
};

}  // namespace orvexfl::adv::sound
