#include "mining/network/CloudSaveButton.hpp"

namespace mining::network {

CloudSaveButton::CloudSaveButton(const rt::Ref<rt::Object>& handler, int32_t slot, double x, double y)
    : ui::BaseSaveButton(handler, slot, x, y) {}

}  // namespace mining::network

RT_REGISTER(mining::network::CloudSaveButton, "com.tamsinvoll.mining.network.CloudSaveButton",
            mining::ui::BaseSaveButton)
void mining::network::CloudSaveButton::__reflect(rt::ClassBuilder<CloudSaveButton>& b) {
  b.ctor<rt::Ref<rt::Object>, int32_t, double, double>();
}
