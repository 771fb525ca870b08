#include "mining/world/vehicle/VehicleRenderer.hpp"

#include "mining/Player.hpp"
#include "mining/effects/Torchlight.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Item.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Reflect.hpp"

namespace mining::world::vehicle {

const rt::String VehicleRenderer::BLOCKING("blocking");
const rt::String VehicleRenderer::USE_TOOL("use_tool");
const rt::String VehicleRenderer::END_TOOL("end_tool");

VehicleRenderer::VehicleRenderer() = default;
VehicleRenderer::~VehicleRenderer() = default;

rt::Ref<Vehicle> VehicleRenderer::get_vehicle() const { return vehicle; }

void VehicleRenderer::construct(const rt::Ref<Vehicle>& v) {
  vehicle = v;
  if (v) __dispatcher = rt::Ref<rt::EventDispatcher>(v);
  AttackRenderer::construct(nullptr, nullptr, v && v->vinfo ? v->vinfo->attacks : nullptr, fps, rt::String());
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::VehicleRenderer, "com.tamsinvoll.mining.world.vehicle.VehicleRenderer",
            mining::enemy::AttackRenderer)
void mining::world::vehicle::VehicleRenderer::__reflect(rt::ClassBuilder<VehicleRenderer>& b) {
  using C = VehicleRenderer;
  b.construct<rt::Ref<Vehicle>>()
      .staticField("BLOCKING", &C::BLOCKING)
      .staticField("USE_TOOL", &C::USE_TOOL)
      .staticField("END_TOOL", &C::END_TOOL)
      .field("vehicle", &C::vehicle)
      .field("glow", &C::glow)
      .field("bar", &C::bar)
      .field("fps", &C::fps)
      .field("player", &C::player)
      .field("playerXml", &C::playerXml)
      .field("inner", &C::inner)
      .field("reentry", &C::reentry)
      .field("blockFuel", &C::blockFuel)
      .field("attacking", &C::attacking)
      .field("max_attack", &C::max_attack)
      .field("equipmentSprite", &C::equipmentSprite)
      .field("shieldSprite", &C::shieldSprite)
      .field("camX", &C::camX)
      .field("camY", &C::camY)
      .field("autoAlign", &C::autoAlign)
      .field("hoverWalk", &C::hoverWalk)
      .field("nameTag", &C::nameTag)
      .field("aimX", &C::aimX)
      .field("aimY", &C::aimY)
      .field("vlight", &C::vlight)
      .field("plight", &C::plight)
      .field("playerMovement", &C::playerMovement)
      .field("oldScaleX", &C::oldScaleX)
      .field("turn_ct", &C::turn_ct)
      .field("partial", &C::partial)
      .field("moveCost", &C::moveCost)
      .field("equipment", &C::equipment)
      .field("eqAttackRepeat", &C::eqAttackRepeat)
      .field("_showEquip", &C::_showEquip)
      .field("second", &C::second)
      .field("o2partial", &C::o2partial)
      .field("crushWarning", &C::crushWarning)
      .field("nextScale", &C::nextScale)
      .method("operateObject", &C::operateObject)
      .method("onKey", &C::onKey)
      .method("noMove", &C::noMove)
      .method("onMove", &C::onMove)
      .method("flyAnim", &C::flyAnim)
      .method("handleControl", &C::handleControl)
      .method("checkFrame", &C::checkFrame)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("canAdvanceModal", &C::canAdvanceModal)
      .method("advanceFrame", &C::advanceFrame)
      .method("enter_frame", &C::enter_frame)
      .method("setAnimation", &C::setAnimation, rt::opt(0.0), rt::opt(0.0))
      .method("move", &C::move)
      .method("doMove", &C::doMove)
      .method("checkState", &C::checkState)
      .method("canControl", &C::canControl)
      .method("isLocalRider", &C::isLocalRider)
      .staticMethod("held", &C::held)
      .method("updateScroll", &C::updateScroll, rt::opt(false))
      .method("playMove", &C::playMove)
      .method("finishWalk", &C::finishWalk)
      .method("getIdleAnim", &C::getIdleAnim)
      .method("setOrder", &C::setOrder)
      .staticMethod("getAppend", &C::getAppend)
      .method("lightTiles", &C::lightTiles)
      .method("updateLight", &C::updateLight)
      .method("addLight", &C::addLight)
      .method("useFuel", &C::useFuel, rt::opt(false))
      .method("getVars", &C::getVars)
      .method("attackComplete", &C::attackComplete)
      .method("shouldAttack", &C::shouldAttack)
      .method("hasAttack", &C::hasAttack)
      .method("canUseAttack", &C::canUseAttack)
      .method("makeBreath", &C::makeBreath)
      .method("attackWith", &C::attackWith, rt::opt(rt::String("pre")), rt::opt(true), rt::opt(0))
      .method("onHit", &C::onHit)
      .method("allowUnderwater", &C::allowUnderwater)
      .method("updateProjectile", &C::updateProjectile)
      .method("fireEvent", &C::fireEvent)
      .method("showAttack", &C::showAttack, rt::opt(rt::String("pre")), rt::opt(0), rt::opt(true))
      .method("getAttackTarget", &C::getAttackTarget)
      .method("repeatAttack", &C::repeatAttack)
      .method("isWalk", &C::isWalk)
      .method("beginWalk", &C::beginWalk)
      .method("_handleAttack", &C::_handleAttack)
      .method("getElement", &C::getElement)
      .method("getAttacker", &C::getAttacker)
      .method("getSelf", &C::getSelf)
      .method("getArea", &C::getArea)
      .method("onMiss", &C::onMiss)
      .method("getRectangle", &C::getRectangle)
      .method("getAnim", &C::getAnim)
      .method("isOwner", &C::isOwner)
      .method("playIdle", &C::playIdle, rt::opt(rt::Dynamic()))
      .method("tryAttack", &C::tryAttack)
      .method("tryDefend", &C::tryDefend)
      .method("canBlock", &C::canBlock)
      .method("__playBlock", &C::__playBlock)
      .method("onBlocked", &C::onBlocked)
      .method("returnShield", &C::returnShield)
      .method("damage", &C::damage)
      .method("_attackIdle", &C::_attackIdle)
      .method("normalizeAim", &C::normalizeAim)
      .method("updateModifier", &C::updateModifier)
      .method("getClosest", &C::getClosest)
      .staticMethod("_getClosest", &C::_getClosest)
      .method("updateEquipment", &C::updateEquipment)
      .method("useEquipment", &C::useEquipment)
      .method("_useEquipment", &C::_useEquipment)
      .method("swing", &C::swing)
      .method("onUseEquipment", &C::onUseEquipment)
      .method("__useTool", &C::__useTool)
      .method("__endTool", &C::__endTool)
      .method("endAttack", &C::endAttack, rt::opt(rt::Dynamic()))
      .method("showEquip", &C::showEquip)
      .method("endShowEquip", &C::endShowEquip, rt::opt(rt::Dynamic()))
      .method("endAttackRepeat", &C::endAttackRepeat, rt::opt(rt::Dynamic()))
      .method("equipmentChanged", &C::equipmentChanged)
      .method("update_equipment", &C::update_equipment)
      .method("setPos", &C::setPos)
      .method("updateMount", &C::updateMount)
      .method("updateMovement", &C::updateMovement)
      .method("checkObjectStructure", &C::checkObjectStructure)
      .method("checkDismount", &C::checkDismount)
      .method("operateStructure", &C::operateStructure)
      .method("onDismount", &C::onDismount)
      .staticMethod("removeSelf", &C::removeSelf);
}
