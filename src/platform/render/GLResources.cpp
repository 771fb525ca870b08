/*
 * Tracks live holders and the names of dead ones under a shared lock. A dying holder only queues
 * its names, because its thread may not have the context; collect and the destructor do the GL
 * deletion. Both copy or swap the names out under the lock and call GL after releasing it, so
 * other threads are not held up by the driver.
 */
#include "platform/render/GLResources.hpp"

#include "platform/render/GL.hpp"
#include "platform/render/GLObject.hpp"

namespace platform::render {

std::mutex& GLResources::lock() {
  static std::mutex m;
  return m;
}

GLResources::GLResources(const GL& gl) : gl_(gl) {}

GLResources::~GLResources() {
  std::vector<Name> names;
  {
    std::lock_guard<std::mutex> g(lock());
    for (GLObject* o : live_) {
      names.insert(names.end(), o->names_.begin(), o->names_.end());
      o->names_.clear();
      // With the owner null, the object's own destructor later skips this registry, which no
      // longer exists.
      o->owner_ = nullptr;
    }
    live_.clear();
    names.insert(names.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  deleteNames(names);
}

void GLResources::add(GLObject* o) {
  std::lock_guard<std::mutex> g(lock());
  live_.insert(o);
}

// The caller must hold the lock already; std::mutex is not recursive, so it cannot be taken again
// here.
void GLResources::removeLocked(GLObject* o, std::vector<Name>& names) {
  live_.erase(o);
  pending_.insert(pending_.end(), names.begin(), names.end());
}

void GLResources::collect() {
  std::vector<Name> names;
  {
    std::lock_guard<std::mutex> g(lock());
    // The swap leaves the queue empty, so a name is handed to GL once.
    names.swap(pending_);
  }
  deleteNames(names);
}

size_t GLResources::liveObjects() const {
  std::lock_guard<std::mutex> g(lock());
  return live_.size();
}

size_t GLResources::pendingNames() const {
  std::lock_guard<std::mutex> g(lock());
  return pending_.size();
}

void GLResources::deleteNames(const std::vector<Name>& names) {
  for (const Name& n : names) {
    if (n.id == 0) continue;
    switch (n.kind) {
      case Kind::Texture:
        gl_.deleteTextures(1, &n.id);
        break;
      case Kind::Framebuffer:
        gl_.deleteFramebuffers(1, &n.id);
        break;
      case Kind::Renderbuffer:
        gl_.deleteRenderbuffers(1, &n.id);
        break;
      case Kind::Buffer:
        gl_.deleteBuffers(1, &n.id);
        break;
      case Kind::Program:
        gl_.deleteProgram(n.id);
        break;
    }
  }
}

}  // namespace platform::render
