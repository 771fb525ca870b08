/*
 * Registration, name recording and release all take the one registry lock, so an object dying on
 * one thread and a registry closing on another agree on whether the owner is still there.
 */
#include "platform/render/GLObject.hpp"

#include <mutex>

namespace platform::render {

GLObject::GLObject(GLResources& owner) : owner_(&owner) { owner.add(this); }

GLObject::~GLObject() {
  std::lock_guard<std::mutex> g(GLResources::lock());
  if (owner_) owner_->removeLocked(this, names_);
}

GLResources* GLObject::owner() const {
  std::lock_guard<std::mutex> g(GLResources::lock());
  return owner_;
}

void GLObject::addName(GLResources::Kind kind, uint32_t id) {
  std::lock_guard<std::mutex> g(GLResources::lock());
  if (owner_) names_.push_back({kind, id});
}

}  // namespace platform::render
