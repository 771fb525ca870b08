#pragma once
// The sign-in listener: registers itself for the service's authentication
// callbacks when made, unregisters when deleted, and forwards each callback
// to GoGAPI's handler.

#include <cstdint>

#include "platform/galaxy/IAuthListener.hpp"

namespace gog {

class AuthListener final : public platform::galaxy::IAuthListener {
 public:
  AuthListener();
  ~AuthListener() override;
  AuthListener(const AuthListener&) = delete;
  AuthListener& operator=(const AuthListener&) = delete;

  void onAuthSuccess() override;
  void onAuthFailure(int32_t reason) override;
  void onAuthLost() override;
};

}  // namespace gog
