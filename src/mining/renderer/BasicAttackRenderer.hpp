#pragma once
// The attack-engine sprite of a generic object whose definition says
// renderer="attack": the fighter renderer over the definition's tile,
// knowing the object it shows and the list of attacks it may run.
//
// Interim: the attack engine does not run attacks yet, so this is the
// fighter renderer (see enemy::AttackRenderer) at 10 frames a second showing
// its idle animation ("<tile>.idle"); it keeps the object (weakly) and the
// attack list as given.

#include "mining/enemy/AttackRenderer.hpp"
#include "runtime/Array.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class BasicAttackRenderer : public enemy::AttackRenderer {
 public:
  RT_CLASS(BasicAttackRenderer)

  // `tile` is a tile registry name (an unknown one is reported by the registry).
  BasicAttackRenderer(const rt::String& tile, const rt::Ref<rt::Object>& object, const rt::Ref<rt::DynArray>& list);

  rt::WeakRef<rt::Object> object;
  rt::Ref<rt::DynArray> list;

  rt::Ref<rt::Object> get_object() const { return object.lock(); }
};

}  // namespace mining::renderer
