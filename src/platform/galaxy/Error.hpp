#pragma once
// What the error query reports about the most recent call: its kind and a
// text for people. The texts never hold the client secret.

#include <cstdint>
#include <string>

namespace platform::galaxy {

struct Error {
  enum class Type : int32_t {
    Unauthorized,     // the call needs a signed-in user
    InvalidArgument,  // a name or value the service refuses
    InvalidState,     // the service is not started, or not in a state for the call
    Failure,          // the service could not carry the call out
    Unavailable,      // there is no Galaxy service in this build
  };

  Type type = Type::Failure;
  std::string message;
};

}  // namespace platform::galaxy
