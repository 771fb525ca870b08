/*
 * Registers the transport base class, whose send is only an abstract stub that concrete transports
 * must override.
 */
#include "mining/network/CloudTransport.hpp"

#include "runtime/Throw.hpp"

namespace mining::network {

void CloudTransport::send(const CloudRequest&, Done) { RT_ABSTRACT(); }

}  // namespace mining::network

// The empty __reflect below exposes no members.
RT_REGISTER(mining::network::CloudTransport, "com.tamsinvoll.mining.network.CloudTransport", rt::Object)
void mining::network::CloudTransport::__reflect(rt::ClassBuilder<mining::network::CloudTransport>&) {}
