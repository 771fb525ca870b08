#pragma once
// The attack-engine sprite of a plain scripted world object whose definition
// says renderer="attack": the engine bound to one object that is neither an
// enemy nor an NPC. The object attacks for itself with its own defence
// element, is drawn with its definition's tile and animations and hears the
// engine's events ("attack", "end_attack") on itself. Its attack list starts
// as given (empty from the object); whatever drives the object fills it and
// starts attacks through the engine's operations by name.
//
// Construction asks overridden operations (`getAnim`), so it is made with
// `rt::create<BasicAttackRenderer>(tile, object, attacks)`.

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class BasicAttackRenderer : public enemy::AttackRenderer {
 public:
  RT_CLASS(BasicAttackRenderer)

  BasicAttackRenderer() = default;
  // `tile` is a tile registry name (an unknown one is reported by the
  // registry and the sprite has no tile); `object` is a world object.
  void construct(const rt::String& tile, const rt::Ref<rt::Object>& object,
                 const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks);

  // The object shown (weak: the object owns its sprite).
  rt::WeakRef<world::Object> object;
  rt::String _tile;

  rt::Ref<world::Object> get_object() const { return object.lock(); }
  void set_object(const rt::Ref<world::Object>& o) { object = o; }

  void fireEvent(const rt::Ref<rt::Event>& e) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<enemy::Attack>& attack) override;
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  void onMiss(const rt::Ref<world::Object>& target) override;
  // A fresh copy of the object's bounds each call: callers may change it.
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& name) override;
  bool isOwner() override;

 private:
  rt::Ref<rt::Function> canAttackFilter_;
};

}  // namespace mining::renderer
