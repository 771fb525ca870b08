/*
 * Computes a stat from its base and buffs and tells listeners when something moved. add, permaBuff
 * and tempBuff change one part each, and handleSecond counts the temporary buff down until get no
 * longer includes it. A change of value fires updated, and the buff operations also fire
 * update_time, both with the stat's id as data. write and read carry only the buffs, so after
 * loading base must be built up again by whatever adds to it.
 */
#include "mining/Stat.hpp"

#include <algorithm>

#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

namespace mining {

namespace {

// `v` limited to lo..hi; a value outside is reported once, naming what was cut.
int32_t clampWarn(int32_t v, int32_t lo, int32_t hi, const rt::String& id, const char* what) {
  if (v >= lo && v <= hi) return v;
  int32_t c = std::clamp(v, lo, hi);
  RT_TRACE(rt::Dynamic(rt::String("Warning: stat " + id.std() + ": " + what + " " + std::to_string(v) +
                                  " kept at " + std::to_string(c))));
  return c;
}

}  // namespace

rt::String Stat::UPDATE_TIME("update_time");

Stat::Stat(rt::String id) : id(std::move(id)) {}

void Stat::fire(rt::Atom type) { dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(type, rt::Dynamic(id))); }

// An expired buff keeps its temp_buff value, so the time decides whether it counts: base 10,
// permanent 5 and a buff of 3 give 18 while time is left and 15 at 0.
int32_t Stat::get() const { return base + perma_buff + (temp_buff_time > 0 ? temp_buff : 0); }

void Stat::add(int32_t v) {
  if (v == 0) return;
  base += v;
  fire(UPDATED);
}

void Stat::permaBuff(int32_t v) {
  if (v == 0) return;
  // The total is kept within what the record holds; 64-bit so a huge step cannot wrap past the range.
  int64_t total = static_cast<int64_t>(perma_buff) + v;
  int32_t next = static_cast<int32_t>(std::clamp<int64_t>(total, PERMA_MIN, PERMA_MAX));
  if (next != total)
    RT_TRACE(rt::Dynamic(rt::String("Warning: stat " + id.std() + ": permanent buff " + std::to_string(total) +
                                    " kept at " + std::to_string(next))));
  // At the limit a further raise changes nothing: from 250 a step of 10 gives 255, and the next
  // step ends here without events.
  if (next == perma_buff) return;
  perma_buff = next;
  fire(UPDATE_TIME_EVENT);
  fire(UPDATED);
}

bool Stat::tempBuff(int32_t v, int32_t time) {
  // Only a longer buff replaces the running one, whatever their strengths.
  if (v == 0 || time <= temp_buff_time) return false;
  v = clampWarn(v, TEMP_MIN, TEMP_MAX, id, "temporary buff");
  time = clampWarn(time, 0, TIME_MAX, id, "buff time");
  // Clamping can shorten the time to what is already running: 70000 passes the first test against
  // 65535 left, becomes 65535 and is refused here.
  if (time <= temp_buff_time) return false;
  temp_buff_time = time;
  temp_buff = v;
  fire(UPDATE_TIME_EVENT);
  fire(UPDATED);
  return true;
}

void Stat::clearTempBuff() {
  if (temp_buff_time <= 0) return;
  temp_buff_time = 0;
  fire(UPDATE_TIME_EVENT);
  fire(UPDATED);
}

void Stat::handleSecond() {
  if (temp_buff_time <= 0) return;
  temp_buff_time -= 1;
  fire(UPDATE_TIME_EVENT);
  // The value changes only with the last second, when get drops the buff.
  if (temp_buff_time == 0) fire(UPDATED);
}

void Stat::__copy(const rt::Ref<Stat>& other) {
  perma_buff = other->perma_buff;
  temp_buff = other->temp_buff;
  temp_buff_time = other->temp_buff_time;
  fire(UPDATED);
}

void Stat::write(const rt::Ref<rt::io::Output>& out, bool force) {
  if (!force && perma_buff == 0 && (temp_buff == 0 || temp_buff_time <= 0)) return;
  // Fields set directly (scripts, peers) may lie outside what the record
  // holds; they are written clamped so the reader takes the record back.
  int32_t perma = clampWarn(perma_buff, PERMA_MIN, PERMA_MAX, id, "permanent buff");
  int32_t temp = clampWarn(temp_buff, TEMP_MIN, TEMP_MAX, id, "temporary buff");
  int32_t time = clampWarn(temp_buff_time, 0, TIME_MAX, id, "buff time");
  out->writeStr(id.isNull() ? rt::String("") : id);
  out->writeByte(perma);
  out->writeInt8(temp);
  out->writeUInt16(time);
}

void Stat::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  // write puts the id first, so the caller must have consumed it before this point. No event is
  // fired here.
  perma_buff = in->readByte();
  temp_buff = in->readInt8();
  temp_buff_time = version >= TIME_U16_VERSION ? in->readUInt16() : in->readByte();
}

rt::Ref<platform::display::DisplayObject> Stat::tint(const rt::Ref<platform::display::DisplayObject>& obj,
                                                      double amount) {
  // Each multiplier runs from 1 at amount 0 to its full ratio at amount 2: at amount 1, x is 0.5
  // and red becomes 0.5 + 0.5 * 226 / 121, about 1.43.
  rt::Ref<platform::geom::ColorTransform> ct = obj->getColorTransform();
  double x = amount * 0.5;
  ct->redMultiplier = (1 - x) + x * 226.0 / 121.0;
  ct->greenMultiplier = (1 - x) + x * 186.0 / 121.0;
  ct->blueMultiplier = (1 - x) + x * 32.0 / 121.0;
  obj->setColorTransform(*ct);
  return obj;
}

RT_REGISTER(Stat, "com.tamsinvoll.mining.Stat", rt::EventDispatcher)
void Stat::__reflect(rt::ClassBuilder<Stat>& b) {
  b.ctor<rt::String>()
      .field("id", &Stat::id)
      .field("base", &Stat::base)
      .field("perma_buff", &Stat::perma_buff)
      .field("temp_buff", &Stat::temp_buff)
      .field("temp_buff_time", &Stat::temp_buff_time)
      .method("get", &Stat::get)
      .method("getTime", &Stat::getTime)
      .method("add", &Stat::add)
      .method("equipBuff", &Stat::equipBuff)
      .method("permaBuff", &Stat::permaBuff)
      .method("tempBuff", &Stat::tempBuff)
      .method("clearTempBuff", &Stat::clearTempBuff)
      .method("handleSecond", &Stat::handleSecond)
      .method("__copy", &Stat::__copy)
      .method("write", &Stat::write, rt::opt(false))
      .method("read", &Stat::read)
      .staticField("UPDATE_TIME", &Stat::UPDATE_TIME)
      .staticMethod("tint", &Stat::tint);
}

}  // namespace mining
