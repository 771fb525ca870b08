#pragma once
// The traces a sound test's catcher records (one list for every sound fixture, so that sources compiled together
// share one definition).

#include <string>
#include <vector>

namespace orvexfl::adv::sound::test {

inline std::vector<std::string>& traces() {
  static std::vector<std::string> t;
  return t;
}

}  // namespace orvexfl::adv::sound::test
