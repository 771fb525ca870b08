#include "filedialogs/DialogRequest.hpp"

namespace filedialogs {

std::string DialogRequest::concreteInitialName() const {
  if (initialName.find_first_of("*?[") != std::string::npos) return std::string();
  // A name, not a path: only what follows the last folder separator.
  const size_t slash = initialName.rfind('/');
  return slash == std::string::npos ? initialName : initialName.substr(slash + 1);
}

}  // namespace filedialogs
