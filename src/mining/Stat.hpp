#pragma once
// One named integer statistic of a player or a vehicle ("defense", "speed",
// "full", ...). Its value is a base part (skill levels and other bonuses,
// never saved), a permanent buff and at most one temporary buff with its
// remaining seconds (both saved).
//
// The saved fields must fit the stats record (permanent buff 0..255,
// temporary buff -128..127, time 0..65535): the operations clamp to those
// ranges with a warning, and `write` clamps again for values set directly.

#include "platform/display/DisplayObject.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining {

class Stat : public rt::EventDispatcher {
 public:
  explicit Stat(rt::String id);
  explicit Stat(rt::EmptyTag) {}

  rt::String id;
  int32_t base = 0;
  int32_t perma_buff = 0;
  int32_t temp_buff = 0;
  int32_t temp_buff_time = 0;

  static constexpr int32_t PERMA_MIN = 0, PERMA_MAX = 255;
  static constexpr int32_t TEMP_MIN = -128, TEMP_MAX = 127;
  static constexpr int32_t TIME_MAX = 65535;
  // First save version whose records hold the remaining time in two bytes.
  static constexpr int32_t TIME_U16_VERSION = 72;

  // The event type "update_time": a buff or its time changed.
  static rt::String UPDATE_TIME;
  // "updated": the value may have changed.
  static inline const rt::Atom UPDATED{"updated"};
  static inline const rt::Atom UPDATE_TIME_EVENT{"update_time"};

  int32_t get() const;
  int32_t getTime() const { return temp_buff_time; }
  void add(int32_t v);
  void equipBuff(int32_t v) { add(v); }
  void permaBuff(int32_t v);
  bool tempBuff(int32_t v, int32_t time);
  void clearTempBuff();
  void handleSecond();
  void __copy(const rt::Ref<Stat>& other);

  // One entry of the stats record; without `force` a stat with no saved buff
  // writes nothing.
  void write(const rt::Ref<rt::io::Output>& out, bool force = false);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);

  // Tints `obj` toward gold by `amount` (0 none, 2 full); returns it.
  static rt::Ref<platform::display::DisplayObject> tint(const rt::Ref<platform::display::DisplayObject>& obj,
                                                         double amount);

  RT_CLASS(Stat)

 private:
  void fire(rt::Atom type);
};

}  // namespace mining
