#include "mining/network/NetworkChoice.hpp"

namespace mining::network {

rt::Ref<rt::Array<rt::Ref<NetworkChoice>>> NetworkChoice::created;

NetworkChoice::NetworkChoice(const rt::Ref<rt::Object>& container, const rt::String& section,
                             const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions, double width,
                             bool dark, bool closeable, double xAlign, double yAlign, int32_t columns, bool autoSelect)
    : Choice(container, section, ids, functions, width, dark, closeable, xAlign, yAlign, columns, autoSelect) {
  if (created) created->push(rt::Ref<NetworkChoice>(this));
}

}  // namespace mining::network

RT_REGISTER(mining::network::NetworkChoice, "com.tamsinvoll.mining.network.NetworkChoice", mining::ui::Choice)
void mining::network::NetworkChoice::__reflect(rt::ClassBuilder<NetworkChoice>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::DynArray>, rt::Ref<rt::DynArray>, double, bool, bool, double,
         double, int32_t, bool>(rt::opt(80.0), rt::opt(true), rt::opt(true), rt::opt(0.5), rt::opt(0.5), rt::opt(1),
                                rt::opt(true))
      .staticField("created", &NetworkChoice::created);
}
