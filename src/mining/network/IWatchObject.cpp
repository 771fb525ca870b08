/*
 * Registers IWatchObject with the runtime's reflection under its dotted name and exposes stop
 * there.
 */
#include "mining/network/IWatchObject.hpp"

RT_REGISTER(mining::network::IWatchObject, "com.tamsinvoll.mining.network.IWatchObject", rt::Object)
void mining::network::IWatchObject::__reflect(rt::ClassBuilder<mining::network::IWatchObject>& b) {
  b.method("stop", &mining::network::IWatchObject::stop);
}
