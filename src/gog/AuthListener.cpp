/*
 * Ties registration for the Auth callbacks to the object's lifetime and passes each report to
 * GoGAPI's static handlers; the destructor still uses the registrar, so deletion has to come
 * before Galaxy stops.
 */
#include "gog/AuthListener.hpp"

#include "gog/GoGAPI.hpp"
#include "platform/galaxy/Galaxy.hpp"
#include "platform/galaxy/IListenerRegistrar.hpp"

namespace gog {

using platform::galaxy::Galaxy;
using platform::galaxy::ListenerType;

AuthListener::AuthListener() { Galaxy::listenerRegistrar().registerListener(ListenerType::Auth, this); }

AuthListener::~AuthListener() { Galaxy::listenerRegistrar().unregisterListener(ListenerType::Auth, this); }

void AuthListener::onAuthSuccess() { GoGAPI::OnAuthSuccess(); }
void AuthListener::onAuthFailure(int32_t reason) { GoGAPI::OnAuthFailure(reason); }
void AuthListener::onAuthLost() { GoGAPI::OnAuthLost(); }

}  // namespace gog
