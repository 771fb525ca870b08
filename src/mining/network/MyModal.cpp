/*
 * Runs a one-shot cancel closure and then ends the modal state, whether or not a closure was
 * given.
 */
#include "mining/network/MyModal.hpp"

#include "runtime/ClassBuilder.hpp"

namespace mining::network {

MyModal::MyModal(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Ref<rt::Function>& onCancel,
                 bool advance)
    : Modal(sprite, nullptr, advance), _onCancel(onCancel) {}

void MyModal::onCancel() {
  if (rt::Ref<rt::Function> f = _onCancel) {
    // Emptied before the call, so a cancel raised from inside the closure finds null and goes
    // straight on to the kill.
    _onCancel = nullptr;
    f->call(rt::Args());
  }
  kill(nullptr);
}

void MyModal::onEmptySelect() {}

RT_REGISTER(MyModal, "com.tamsinvoll.mining.network.MyModal", orvexfl::transition::Modal)
void MyModal::__reflect(rt::ClassBuilder<MyModal>& b) {
  b.field("_onCancel", &MyModal::_onCancel).method("onCancel", &MyModal::onCancel).method("onEmptySelect", &MyModal::onEmptySelect);
}

}  // namespace mining::network
