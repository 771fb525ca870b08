#pragma once
// How an item lets its wearer fly: how high (in tiles) it reaches.
//
// Interim: the height only; the flight rules come with the equipment layer.

#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class Flight : public rt::Object {
 public:
  RT_CLASS(Flight)

  // Reads "height" (0 when absent or not a number).
  explicit Flight(const rt::Ref<rt::Xml>& xml);
  explicit Flight(rt::EmptyTag) {}

  int32_t height = 0;
};

}  // namespace mining::item
