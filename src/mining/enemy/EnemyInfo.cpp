#include "mining/enemy/EnemyInfo.hpp"

namespace mining::enemy {

EnemyInfo::EnemyInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::EnemyInfo, "com.tamsinvoll.mining.enemy.EnemyInfo", mining::world::ObjectInfo)
void mining::enemy::EnemyInfo::__reflect(rt::ClassBuilder<EnemyInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>();
}
