#pragma once
// The stats of one owner (a player or a vehicle) by name. Stats come into
// being on first use; every event of a member stat is dispatched again on
// the Stats, so listeners here hear all of them.

#include "mining/Stat.hpp"
#include "runtime/StringMap.hpp"

namespace mining {

class Stats : public rt::EventDispatcher {
 public:
  Stats();

  rt::Ref<rt::StringMap<rt::Ref<Stat>>> stats;

  // The stat of that name, made when missing.
  rt::Ref<Stat> get(const rt::String& name);
  // The value / permanent buff, 0 when no such stat; makes nothing.
  int32_t getInt(const rt::String& name) const;
  int32_t getPermaInt(const rt::String& name) const;
  void handleSecond();
  // Iterator (hasNext/next) over the stats, in map order.
  rt::Ref<rt::Object> iterator();

  // The stats record: entries, then u16 0xFFFF.
  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);

  RT_CLASS(Stats)

 private:
  void forward(const rt::Ref<rt::Event>& e);
};

}  // namespace mining
