/*
 * Turns the sprite of an object's copy by changing the sign of its horizontal scale, then tells
 * the object. The body is the base header and one signed byte, read in the order it was written.
 */
#include "mining/network/event/UpdateFacing.hpp"

#include "lerp/LerpSpriteBase.hpp"

namespace mining::network::event {

void UpdateFacing::execute(IConnection*) {
  if (!object || !object->renderer) return;
  rt::Ref<lerps::LerpSpriteBase> sprite = object->renderer;
  // With a vertical scale of 2, a facing of -1 gives -2.
  sprite->set_scaleX(sprite->get_scaleY() * facing);
  object->onFlip();
}

void UpdateFacing::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeInt8(facing);
}

void UpdateFacing::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  facing = in->readInt8();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateFacing, "com.tamsinvoll.mining.network.event.UpdateFacing",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::UpdateFacing::__reflect(rt::ClassBuilder<UpdateFacing>& b) {
  // By name: (object, facing).
  b.ctor<rt::Ref<world::Object>, int32_t>().field("facing", &UpdateFacing::facing);
}
