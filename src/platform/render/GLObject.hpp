#pragma once
// Base of the reference-counted holders of GL names (Texture, RenderTarget,
// Shader): it registers with the renderer's GLResources and gives its names
// back there when it dies (see GLResources). `owner()` is null once the
// renderer has gone; its names are then 0.

#include <cstdint>
#include <vector>

#include "platform/render/GLResources.hpp"
#include "runtime/Object.hpp"

namespace platform::render {

class GLObject : public rt::Object {
 public:
  ~GLObject() override;

  // The registry this object belongs to, null when detached.
  GLResources* owner() const;
  // Whether it belongs to `r` (and so its names are valid in r's context).
  bool ownedBy(const GLResources& r) const { return owner() == &r; }

 protected:
  explicit GLObject(GLResources& owner);
  // Records a name made for this object (deleted with it).
  void addName(GLResources::Kind kind, uint32_t id);
  // The i-th recorded name, 0 when detached.
  uint32_t name(size_t i) const { return i < names_.size() ? names_[i].id : 0; }

 private:
  friend class GLResources;
  GLResources* owner_;
  std::vector<GLResources::Name> names_;
};

}  // namespace platform::render
