#pragma once
// One product of a crop or animal definition (a "farmable" child element):
// the item it yields, how many per harvest, how long it takes to grow and
// whether it also grows at night.
//
//   <farmable item="milk" min="1" max="2" time="30" night="true"/>
//
// `time` counts in units of 200 area tick units (4 seconds of play, 8 game
// minutes). A growth slot stores the remaining growth, time x 200, in 16
// bits, so every time is kept within 1..327: a definition's time outside
// that range is logged and clamped, and so is a time shortened or lengthened
// by the planted item's modifier.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class FarmInfo : public rt::Object {
 public:
  RT_CLASS(FarmInfo)

  // The longest production time a slot record can hold (327 x 200 = 65,400).
  static constexpr int32_t MAX_TIME = 327;

  // Reads one "farmable" element. "night" is on only for exactly "true";
  // without the attribute it is on for animals and off for crops. "min",
  // "max" and "time" are 1 when absent and 0 when they do not read as a
  // number; `owner` names the definition in the log lines of a clamped time.
  FarmInfo(const rt::Ref<rt::Xml>& element, bool isAnimal, const rt::String& owner = rt::String());
  explicit FarmInfo(rt::EmptyTag) {}

  // Fields, in declaration order.
  rt::String item;
  int32_t time = 1;
  int32_t min = 1;
  int32_t max = 1;
  bool night = false;

  // A uniformly random count from min to max inclusive (min when max is
  // below min).
  int32_t getCount();
  // The production time for an item planted with the parameter text
  // `params` (the custom-name text of the planted item): see `modifiedTime`.
  int32_t getTime(const rt::String& params);

  // `time` after the modifier that `params` names: ceil(time / efficiency)
  // when the modifier has an "efficiency" above 0, else `time`; the result
  // is kept within 1..MAX_TIME.
  static int32_t modifiedTime(int32_t time, const rt::String& params);
  // The uniform source in [0, 1) of harvest counts; null: the program's
  // generator (tests script it).
  static rt::Ref<rt::Function> random;
  static double draw();
};

}  // namespace mining::item
