/*
 * Slow paths of the arena: creation, a new chunk when the bump pointer runs out, and teardown on
 * the last drop. The first chunk sits behind the header in one block, so destroy frees it with the
 * arena itself. Only later chunks go on the chunks_ list.
 */
#include "ember/ExprArena.hpp"

#include <algorithm>
#include <cstdlib>

namespace ember {

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kMaxChunk = 64 * 1024;

size_t roundUp(size_t n) { return (n + (kAlign - 1)) & ~(kAlign - 1); }

void* heapBlock(size_t bytes) {
  void* p = std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

ExprArena* ExprArena::create(size_t firstChunk) {
  // The header and the first chunk share one heap block.
  const size_t head = roundUp(sizeof(ExprArena));
  const size_t chunk = roundUp(firstChunk ? firstChunk : 512);
  char* block = static_cast<char*>(heapBlock(head + chunk));
  auto* a = new (block) ExprArena(block + head, block + head + chunk);
  a->reserved_ = head + chunk;
  a->nextChunk_ = std::max<size_t>(chunk * 2, 4096);
  return a;
}

void* ExprArena::grow(size_t bytes, size_t align) {
  const size_t head = roundUp(sizeof(Chunk));
  // The extra align covers any padding, so the retry below is sure to fit and cannot recurse
  // again.
  size_t size = std::max(nextChunk_, roundUp(bytes + align));
  char* block = static_cast<char*>(heapBlock(head + size));
  auto* c = reinterpret_cast<Chunk*>(block);
  c->next = chunks_;
  chunks_ = c;
  reserved_ += head + size;
  // After a 16 KiB first chunk, the next are 32 KiB, then 64 KiB each, unless one request needs
  // more.
  nextChunk_ = std::min(nextChunk_ * 2, kMaxChunk);
  cur_ = block + head;
  end_ = block + head + size;
  return allocate(bytes, align);
}

void ExprArena::destroy() noexcept {
  for (Chunk* c = chunks_; c;) {
    // Read first, as the link lies inside the block being freed.
    Chunk* next = c->next;
    std::free(c);
    c = next;
  }
  this->~ExprArena();
  std::free(this);
}

}  // namespace ember
