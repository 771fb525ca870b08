#include "mining/familiar/FamiliarType.hpp"

#include <cmath>

#include "mining/Registry.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::familiar {

rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> FamiliarType::familiars;

rt::Ref<orvexfl::IXml> FamiliarType::get(const rt::String& id) {
  return Registry::find(familiars, id, "No Familiar found: ");
}

void FamiliarType::set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry) {
  Registry::store(familiars, id, entry, "Overwrite Familiar: ");
}

void FamiliarType::reset() {
  familiars = nullptr;
  types = nullptr;
}

rt::Ref<rt::DynStringMap> FamiliarType::types;

rt::Ref<rt::Array<rt::Dynamic>> FamiliarType::infoCalls;

rt::Ref<orvexfl::IXml> FamiliarType::getType(const rt::String& id, const rt::String&) { return get(id); }

double FamiliarType::addInfo(const rt::Ref<orvexfl::IXml>& type, const rt::Dynamic&, double, double, double y,
                             int32_t value, const rt::String& parameters) {
  if (infoCalls) {
    infoCalls->push(rt::Dynamic(rt::Ref<rt::Object>(type)));
    infoCalls->push(rt::Dynamic(value));
    infoCalls->push(rt::Dynamic(parameters));
  }
  return y;
}

void FamiliarType::modifyAttack(const rt::Ref<enemy::Attack>& attack, int32_t damage, int32_t range,
                                double costFactor) {
  if (!attack) return;
  attack->damage += damage;
  if (costFactor != 1) attack->cost *= costFactor;
  if (attack->range > 16) attack->range += range;
}

namespace {
// A whole-number attribute of the modifier, 0 when it is absent or no number.
int32_t intAttr(const rt::Ref<orvexfl::IXml>& m, const char* name) {
  if (!m) return 0;
  const rt::Dynamic v = rt::Std::parseInt(m->get(rt::String(name)));
  return v.isNull() ? 0 : v.toInt();
}
}  // namespace

rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> FamiliarType::modifyAttacks(
    const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks, const rt::Ref<orvexfl::IXml>& modifier) {
  const int32_t damage = intAttr(modifier, "attack");
  const int32_t range = intAttr(modifier, "range") * 16;
  double costFactor = 1;
  if (modifier) {
    const rt::String e = modifier->get(rt::String("efficiency"));
    if (!e.isNull()) {
      const double efficiency = rt::Std::parseFloat(e);
      if (std::isfinite(efficiency) && efficiency > 0) costFactor = 1 / efficiency;
    }
  }
  auto out = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  for (int32_t i = 0; attacks && i < attacks->length(); ++i) {
    const rt::Ref<enemy::Attack>& a = attacks->get(i);
    if (!a) continue;
    rt::Ref<enemy::Attack> c = a->copy();
    modifyAttack(c, damage, range, costFactor);
    out->push(c);
  }
  return out;
}

void FamiliarType::loadFamiliar(const rt::Ref<orvexfl::IXml>& xml) { set(xml->get(rt::String("id")), xml); }

}  // namespace mining::familiar

RT_REGISTER(mining::familiar::FamiliarType, "com.tamsinvoll.mining.familiar.FamiliarType", rt::Object)
void mining::familiar::FamiliarType::__reflect(rt::ClassBuilder<FamiliarType>& b) {
  using C = FamiliarType;
  b.staticField("familiars", &C::familiars)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset)
      .staticMethod("loadFamiliar", &C::loadFamiliar)
      .staticField("types", &C::types)
      .staticMethod("getType", &C::getType)
      .staticMethod("addInfo", &C::addInfo)
      .staticMethod("modifyAttack", &C::modifyAttack)
      .staticMethod("modifyAttacks", &C::modifyAttacks)
      .staticField("infoCalls", &C::infoCalls);
}
