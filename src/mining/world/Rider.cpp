/*
 * Reads and calls members of a player by name, so that callers need not know its type. areaOf
 * builds on of, and of on get, while warn goes through call. A null object gives a null value in
 * get and call, so a null player passes through of and areaOf as null.
 */
#include "mining/world/Rider.hpp"

#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/ByName.hpp"

namespace mining::world {

rt::Dynamic Rider::get(const rt::Ref<rt::Object>& o, const char* name) {
  if (!o) return rt::Dynamic();
  return rt::ByName::reflectField(rt::Dynamic(o), rt::Atom(name));
}

rt::Ref<rt::Object> Rider::of(const rt::Ref<rt::Object>& player) {
  rt::Ref<rt::Object> v = get(player, "vehicle").as<rt::Object>();
  return v ? v : player;
}

rt::Ref<Area> Rider::areaOf(const rt::Ref<rt::Object>& player) { return get(of(player), "area").as<Area>(); }

rt::Dynamic Rider::call(const rt::Ref<rt::Object>& o, const char* name, std::initializer_list<rt::Dynamic> args) {
  if (!o) return rt::Dynamic();
  return rt::ByName::callReflected(rt::Dynamic(o), rt::Atom(name), args);
}

rt::Dynamic Rider::warn(const rt::Ref<rt::Object>& player, const char* section, const char* key) {
  // The text in the current language (its value), not the entry's "section>key" name.
  const rt::String text = orvex::common::Lang::getText(rt::String(section), rt::String(key))->get().toString();
  return call(player, "showWarning", {rt::Dynamic(text)});
}

}  // namespace mining::world
