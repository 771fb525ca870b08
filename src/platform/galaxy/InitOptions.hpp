#pragma once
// The record handed to Galaxy::init. Callers fill the client credentials and
// the configuration folder; every other field stays zero (empty), which
// leaves the service's own defaults in force.

#include <cstdint>
#include <string>

namespace platform::galaxy {

struct InitOptions {
  std::string clientID;
  std::string clientSecret;  // never written to a log or a call record
  std::string configFilePath;
  std::string storagePath;
  std::string host;
  uint16_t port = 0;
};

}  // namespace platform::galaxy
