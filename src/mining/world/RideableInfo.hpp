#pragma once
// The definition of objects that can be ridden or boarded and may have an
// inside: an attackable definition with the optional `interior` read from
// its first "interior" child element. Enemy and vehicle definitions extend it.

#include "mining/world/Interior.hpp"
#include "mining/world/AttackableInfo.hpp"

namespace mining::world {

class RideableInfo : public AttackableInfo {
 public:
  explicit RideableInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit RideableInfo(rt::EmptyTag) : AttackableInfo(rt::EmptyTag{}) {}

  // The inside, or null when the definition has no "interior" element.
  rt::Ref<Interior> interior;

  RT_CLASS(RideableInfo)
};

}  // namespace mining::world
