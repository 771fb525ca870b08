/*
 * Carries two defence overrides from one game to the copy of the object in another. `write` and
 * `read` put the base header first and then the two values in the same order, so a change to one
 * needs the same change in the other. `isValid` and `execute` make the same cast, so any other
 * object is left alone.
 */
#include "mining/network/event/UpdateDefense.hpp"

#include <algorithm>
#include <string>

#include "mining/world/AttackableObject.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

namespace {

// `v` as the i16 field holds it, logged when it had to move.
void writeI16(const rt::Ref<rt::io::Output>& out, int32_t v, const char* field) {
  // For example, 40000 goes out as 32767 and is logged, while -1 passes unchanged and unlogged.
  const int32_t written = std::clamp(v, -32768, 32767);
  if (written != v)
    RT_TRACE(rt::Dynamic(rt::String("UpdateDefense: " + std::string(field) + " " + std::to_string(v) +
                                    " is outside -32768..32767, sent as " + std::to_string(written))));
  out->writeInt16(written);
}

}  // namespace

bool UpdateDefense::isValid() { return rt::as<world::AttackableObject>(object) != nullptr; }

void UpdateDefense::execute(IConnection*) {
  if (auto copy = rt::as<world::AttackableObject>(object)) copy->setVulnerable(front_defense, back_defense);
}

void UpdateDefense::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  // The front value must come first: both fields are plain i16, so a swapped order would read
  // without an error.
  writeI16(out, front_defense, "front_defense");
  writeI16(out, back_defense, "back_defense");
}

void UpdateDefense::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  front_defense = in->readInt16();
  back_defense = in->readInt16();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateDefense, "com.tamsinvoll.mining.network.event.UpdateDefense",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::UpdateDefense::__reflect(rt::ClassBuilder<UpdateDefense>& b) {
  using E = UpdateDefense;
  b.ctor<rt::Ref<mining::world::Object>, int32_t, int32_t>()
      .field("front_defense", &E::front_defense)
      .field("back_defense", &E::back_defense)
      .staticValue("CODE", E::CODE);
}
