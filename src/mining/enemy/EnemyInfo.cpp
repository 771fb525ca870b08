#include "mining/enemy/EnemyInfo.hpp"

#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::enemy {

namespace {

[[maybe_unused]] int32_t intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name) {
  if (!xml) return 0;
  const rt::String v = xml->get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

EnemyInfo::EnemyInfo(rt::Ref<orvexfl::IXml> xml)
    : world::ObjectInfo(xml ? xml->get(rt::String("id")) : rt::String(), intAttr(xml, "health"), xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyInfo, "com.tamsinvoll.mining.enemy.EnemyInfo", mining::world::ObjectInfo)
void mining::enemy::EnemyInfo::__reflect(rt::ClassBuilder<EnemyInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
