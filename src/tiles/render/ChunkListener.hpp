#pragma once
// The "chunk_update" listener that a renderer registers on its tile map. The
// map usually outlives its renderers, so the listener holds the renderer
// weakly: a renderer that ends without leaving the stage (its whole stage
// dropped) is simply not called any more. Two listeners of one renderer are
// equal, so a fresh one removes the registered one.

#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/ChunkEvent.hpp"

namespace tiles::render {

template <class R>
class ChunkListener final : public rt::Function {
 public:
  explicit ChunkListener(R* renderer) : renderer_(renderer) { identity_ = renderer; }
  int arity() const override { return 1; }
  rt::Dynamic call(rt::Args args) override {
    rt::Ref<R> r = renderer_.lock();
    if (!r) return rt::Dynamic();
    rt::Object* o = args.empty() ? nullptr : args[0].object();
    r->chunk_update(rt::Ref<ChunkEvent>(dynamic_cast<ChunkEvent*>(o)));
    return rt::Dynamic();
  }
  bool equals(const rt::Function& other) const override {
    auto* l = dynamic_cast<const ChunkListener*>(&other);
    return l && l->renderer_.unsafeGet() == renderer_.unsafeGet();
  }

 private:
  rt::WeakRef<R> renderer_;
};

}  // namespace tiles::render
