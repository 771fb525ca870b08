// Bodies still to come: minimal answers until each concern is built.
#include "mining/world/vehicle/VehicleRenderer.hpp"

#include "mining/Player.hpp"
#include "mining/item/EquipOn.hpp"
#include "mining/item/Item.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::world::vehicle {

// No body here reads its arguments, so null references are harmless to all of them. Those that
// return a value give the empty value of their return type: false, 0 or null.
void VehicleRenderer::operateObject(const rt::Ref<world::Object>&) {}
void VehicleRenderer::onKey(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::noMove(int32_t, int32_t, double) {}
void VehicleRenderer::onMove(int32_t, int32_t, double, bool) {}
bool VehicleRenderer::flyAnim() { return {};}
bool VehicleRenderer::handleControl(double) { return {};}
bool VehicleRenderer::checkFrame(double) { return {};}
void VehicleRenderer::__renderGL(platform::render::RenderSession&) {}
// The result is 0 and not the value passed in, and the scale stays as it was. Code that chains on
// the result must not take it for the new scale.
double VehicleRenderer::set_scaleX(double) { return {};}
void VehicleRenderer::init(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::destroy(const rt::Ref<rt::Event>&) {}
bool VehicleRenderer::canAdvanceModal() { return {};}
void VehicleRenderer::advanceFrame(double) {}
void VehicleRenderer::enter_frame(double) {}
void VehicleRenderer::setAnimation(const rt::String&, double, double) {}
void VehicleRenderer::move(int32_t, int32_t, double) {}
void VehicleRenderer::doMove(int32_t, int32_t, double, bool) {}
bool VehicleRenderer::checkState(const rt::String&) { return {};}
bool VehicleRenderer::canControl() { return {};}
// False whoever rides. The vehicle's own combat code does not ask this; it compares its player
// with Main::getLocalPlayer.
bool VehicleRenderer::isLocalRider() { return {};}
bool VehicleRenderer::held(const rt::String&) { return {};}
void VehicleRenderer::updateScroll(bool) {}
void VehicleRenderer::playMove(int32_t, int32_t) {}
void VehicleRenderer::finishWalk() {}
// A null string, which isNull tells apart from an empty one.
rt::String VehicleRenderer::getIdleAnim() { return {};}
void VehicleRenderer::setOrder(const rt::Ref<rt::Event>&) {}
// Null for every placement. The equipment code hands this to getEquipAnim as its last argument, so
// a tool's EquipOn entry does not influence the animation name through it.
rt::String VehicleRenderer::getAppend(const rt::Ref<item::EquipOn>&) { return {};}
void VehicleRenderer::lightTiles() {}
void VehicleRenderer::updateLight() {}
void VehicleRenderer::addLight() {}
// Takes no fuel and reports false for any amount, zero included.
bool VehicleRenderer::useFuel(double, bool) { return {};}
void VehicleRenderer::superRenderGL(platform::render::RenderSession&) {}
// A null map, not an empty one, so a caller has to test it before looking anything up.
rt::Ref<rt::DynStringMap> VehicleRenderer::getVars() { return {};}
void VehicleRenderer::attackComplete(const rt::Ref<enemy::Attack>&, const rt::Dynamic&) {}
bool VehicleRenderer::shouldAttack(const rt::Ref<world::Object>&) { return {};}
bool VehicleRenderer::hasAttack() { return {};}
bool VehicleRenderer::canUseAttack(const rt::Ref<enemy::Attack>&) { return {};}
// A null function: there is no callback to invoke, and a caller must test before calling it.
rt::Ref<rt::Function> VehicleRenderer::makeBreath(const rt::Ref<world::Object>&, const rt::Ref<enemy::Attack>&) { return {};}
void VehicleRenderer::attackWith(const rt::Ref<world::Object>&, const rt::Ref<enemy::Attack>&, const rt::String&, bool, int32_t) {}
void VehicleRenderer::onHit(const rt::Ref<enemy::Attack>&, const rt::Ref<world::Object>&, int32_t, int32_t) {}
bool VehicleRenderer::allowUnderwater() { return {};}
void VehicleRenderer::updateProjectile(const rt::Ref<rt::Object>&) {}
void VehicleRenderer::fireEvent(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::showAttack(const rt::Ref<enemy::Attack>&, const rt::Ref<rt::Function>&, const rt::String&, int32_t, bool) {}
// Null stands for no target.
rt::Ref<world::Object> VehicleRenderer::getAttackTarget(const rt::Ref<enemy::Attack>&) { return {};}
bool VehicleRenderer::repeatAttack(const rt::Ref<world::Object>&) { return {};}
bool VehicleRenderer::isWalk() { return {};}
void VehicleRenderer::beginWalk() {}
// Always 0, whatever the target, the attack or its xml.
int32_t VehicleRenderer::_handleAttack(const rt::Ref<world::Area>&, const rt::Ref<rt::Object>&, const rt::Ref<world::Object>&, double, const rt::Ref<world::Object>&, const rt::Ref<enemy::Attack>&, const rt::Ref<rt::Xml>&, const rt::Dynamic&) { return {};}
rt::Ref<rt::Object> VehicleRenderer::getElement() { return {};}
rt::Ref<world::Object> VehicleRenderer::getAttacker() { return {};}
// Null and not this renderer or its vehicle, so the result has to be tested before use.
rt::Ref<world::Object> VehicleRenderer::getSelf() { return {};}
// Null even while the vehicle is in an area. _useEquipment is not affected, because it asks the
// vehicle for its area and not the renderer.
rt::Ref<world::Area> VehicleRenderer::getArea() { return {};}
void VehicleRenderer::onMiss(const rt::Ref<world::Object>&) {}
// A null rectangle, not one of zero size; reading a width from it without a test would go through
// a null reference.
rt::Ref<platform::geom::Rectangle> VehicleRenderer::getRectangle() { return {};}
rt::String VehicleRenderer::getAnim(const rt::String&) { return {};}
bool VehicleRenderer::isOwner() { return {};}
void VehicleRenderer::playIdle(const rt::Dynamic&) {}
bool VehicleRenderer::tryAttack(bool) { return {};}
bool VehicleRenderer::tryDefend() { return {};}
bool VehicleRenderer::canBlock(const rt::Ref<rt::Object>&) { return {};}
void VehicleRenderer::__playBlock() {}
// Vehicle::loseHealth calls this when a block stops a hit, before it tells the vehicle itself. The
// hit is already stopped by then, so nothing done here changes the damage.
void VehicleRenderer::onBlocked(bool) {}
// Gives back null and not the animation passed in.
rt::Ref<tiles::render::PlayAnimation> VehicleRenderer::returnShield(const rt::Ref<tiles::render::PlayAnimation>&) { return {};}
void VehicleRenderer::damage(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::_attackIdle(const rt::Dynamic&) {}
void VehicleRenderer::normalizeAim() {}
void VehicleRenderer::updateModifier() {}
rt::Ref<world::Blocker> VehicleRenderer::getClosest(int32_t, int32_t, double) { return {};}
void VehicleRenderer::updateEquipment(const rt::String&) {}
bool VehicleRenderer::useEquipment(const rt::Ref<item::Item>&) { return {};}
bool VehicleRenderer::_useEquipment(const rt::Ref<item::Item>&, const rt::Dynamic&) { return {};}
void VehicleRenderer::swing(const rt::Ref<item::Item>&, const rt::Ref<rt::Object>&) {}
void VehicleRenderer::onUseEquipment(const rt::Ref<item::Item>&) {}
void VehicleRenderer::__useTool(const rt::Ref<item::Item>&, const rt::String&, const rt::String&, bool, const rt::Ref<rt::Function>&) {}
void VehicleRenderer::__endTool(const rt::Ref<item::Item>&) {}
void VehicleRenderer::endAttack(const rt::Ref<item::Item>&, const rt::Dynamic&) {}
void VehicleRenderer::showEquip(const rt::String&, const rt::String&) {}
void VehicleRenderer::endShowEquip(const rt::Ref<item::Item>&, const rt::Dynamic&) {}
void VehicleRenderer::endAttackRepeat(const rt::Ref<item::Item>&, const rt::Dynamic&) {}
void VehicleRenderer::equipmentChanged(const rt::Ref<Player>&) {}
void VehicleRenderer::update_equipment(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::setPos(int32_t, int32_t, int32_t, double) {}
void VehicleRenderer::updateMount(bool) {}
void VehicleRenderer::updateMountEvent(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::updateMovement() {}
// Unrelated to Vehicle::checkObjectStructure, which takes no event and does choose an object or
// structure for the rider.
bool VehicleRenderer::checkObjectStructure(const rt::Ref<rt::Event>&) { return {};}
void VehicleRenderer::checkDismount(const rt::Ref<rt::Event>&) {}
void VehicleRenderer::operateStructure(const rt::Ref<structure::Structure>&) {}
void VehicleRenderer::onDismount() {}
void VehicleRenderer::removeSelf(const rt::Ref<platform::display::DisplayObject>&) {}
// Null even when somebody rides. The combat code takes the rider from the vehicle's player field
// instead.
rt::Ref<Player> VehicleRenderer::rider() const { return {};}
double VehicleRenderer::moveSpeed(int32_t) { return {};}
// Gives 0, not one of the distances passed in.
double VehicleRenderer::clip(int32_t, int32_t, double, double, const rt::Ref<platform::geom::Rectangle>&) { return {};}
bool VehicleRenderer::blockingTile(const rt::Ref<platform::geom::Rectangle>&) { return {};}
// The bool reference is not written, so the caller has to give it a value before the call.
bool VehicleRenderer::riderOxygen(const rt::Ref<Player>&, double, bool&) { return {};}
void VehicleRenderer::depthCheck() {}
// False without reading eqAttackRepeat, the value useEquipment stores.
bool VehicleRenderer::equipmentRepeat(double) { return {};}
rt::String VehicleRenderer::attr(const char*) const { return {};}
// Answers false by itself and does not go through attr.
bool VehicleRenderer::attrIs(const char*, const char*) const { return {};}
// Gives 0 and not the number passed in, so that number does not act as a default.
double VehicleRenderer::limitOf(const rt::Ref<rt::Object>&, double) { return {};}
void VehicleRenderer::visitBox(const rt::Dynamic&, const rt::Ref<platform::geom::Rectangle>&) {}

}  // namespace mining::world::vehicle
