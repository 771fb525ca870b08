#pragma once
// The registry of the GL objects (textures, framebuffers, buffers,
// programs) that one renderer's context holds on behalf of display objects
// and images. Their owners are reference counted and may die anywhere (also
// on another thread, or after the renderer): a GLObject that dies while its
// registry lives queues its names here, and the renderer deletes them at
// the start of its next frame, on the thread and context that made them.
// When the registry goes (the renderer is destroyed, its context still
// current), it deletes the names of every object still alive and detaches
// them: they then hold no names (0) and are made anew by the next renderer
// that draws them.

#include <cstdint>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace platform::render {

struct GL;
class GLObject;

class GLResources {
 public:
  enum class Kind : uint8_t { Texture, Framebuffer, Renderbuffer, Buffer, Program };
  struct Name {
    Kind kind;
    uint32_t id;
  };

  explicit GLResources(const GL& gl);
  ~GLResources();
  GLResources(const GLResources&) = delete;
  GLResources& operator=(const GLResources&) = delete;

  const GL& gl() const noexcept { return gl_; }
  // Deletes the names queued by objects that died (main thread, context current).
  void collect();
  // How many objects are registered and how many names wait for deletion.
  size_t liveObjects() const;
  size_t pendingNames() const;

 private:
  friend class GLObject;
  void add(GLObject* o);
  // Called by a dying object (under the lock).
  void removeLocked(GLObject* o, std::vector<Name>& names);
  void deleteNames(const std::vector<Name>& names);

  // One lock for every registry, so that an object's owner pointer is read
  // and cleared safely whichever thread lets it go.
  static std::mutex& lock();

  const GL& gl_;
  std::unordered_set<GLObject*> live_;
  std::vector<Name> pending_;
};

}  // namespace platform::render
