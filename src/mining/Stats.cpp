#include "mining/Stats.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining {

namespace {
constexpr int32_t kStatsEnd = 0xFFFF;
}

Stats::Stats() : stats(rt::make<rt::StringMap<rt::Ref<Stat>>>()) {}

rt::Ref<Stat> Stats::get(const rt::String& name) {
  if (const rt::Ref<Stat>* s = stats->find(name)) return *s;
  auto s = rt::make<Stat>(name);
  // Every event of the stat is heard again on this collection.
  rt::Ref<rt::Function> forward = rt::self(this, &Stats::forward);
  s->addEventListener(Stat::UPDATE_TIME_EVENT, forward);
  s->addEventListener(Stat::UPDATED, forward);
  stats->set(name, s);
  return s;
}

void Stats::forward(const rt::Ref<rt::Event>& e) { dispatchEvent(e); }

int32_t Stats::getInt(const rt::String& name) const {
  const rt::Ref<Stat>* s = stats->find(name);
  return s ? (*s)->get() : 0;
}

int32_t Stats::getPermaInt(const rt::String& name) const {
  const rt::Ref<Stat>* s = stats->find(name);
  return s ? (*s)->perma_buff : 0;
}

void Stats::handleSecond() {
  // Most seconds no timed buff runs and there is nothing to do. When one
  // runs, its events may reach listeners that change the table, so the walk
  // goes over a copy.
  bool timed = false;
  for (const auto& e : *stats)
    if (e.value && e.value->temp_buff_time > 0) {
      timed = true;
      break;
    }
  if (!timed) return;
  for (const rt::Ref<Stat>& s : stats->values()) s->handleSecond();
}

rt::Ref<rt::Object> Stats::iterator() { return stats->valuesIterator(); }

void Stats::write(const rt::Ref<rt::io::Output>& out) {
  for (const rt::Ref<Stat>& s : stats->values()) s->write(out, false);
  out->writeUInt16(kStatsEnd);
}

void Stats::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  for (;;) {
    int32_t n = in->readUInt16();
    if (n == kStatsEnd) return;
    rt::String name = in->readString(n);
    get(name)->read(in, version);
  }
}

RT_REGISTER(Stats, "com.tamsinvoll.mining.Stats", rt::EventDispatcher)
void Stats::__reflect(rt::ClassBuilder<Stats>& b) {
  b.ctor<>()
      .field("stats", &Stats::stats)
      .method("get", &Stats::get)
      .method("getInt", &Stats::getInt)
      .method("getPermaInt", &Stats::getPermaInt)
      .method("handleSecond", &Stats::handleSecond)
      .method("iterator", &Stats::iterator)
      .method("write", &Stats::write)
      .method("read", &Stats::read);
}

}  // namespace mining
