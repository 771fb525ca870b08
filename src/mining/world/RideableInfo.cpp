/*
 * Builds a rideable definition by letting the base constructor take the XML view, then reading the
 * first "interior" child through the inherited `xml`; further ones are ignored.
 */
#include "mining/world/RideableInfo.hpp"

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

RideableInfo::RideableInfo(const rt::Ref<orvexfl::IXml>& view) : AttackableInfo(view) {
  rt::Dynamic it = xml->elementsNamed(rt::String("interior"));
  if (it.isNull()) return;
  if (!orvex::common::iteratorHasNext(it)) return;
  rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).cast<rt::Xml>();
  // A null cast result leaves `interior` null, as a missing element does.
  if (e) interior = rt::make<Interior>(e);
}

RT_REGISTER(RideableInfo, "com.tamsinvoll.mining.world.RideableInfo", AttackableInfo)
void RideableInfo::__reflect(rt::ClassBuilder<RideableInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>().field("interior", &RideableInfo::interior);
}

}  // namespace mining::world
