#pragma once
// The memory of one syntax tree: the Expr and Const nodes a parse makes and
// the item lists of their typed faces, handed out from chunks by bumping a
// pointer instead of one heap block per node.
//
// Nothing placed here is freed on its own: a node whose count drops to zero
// is destroyed (its destructor runs, its references are released), and its
// memory goes with the arena. The arena lives while anything placed in it
// lives: every node holds one count on it, taken when its construction
// succeeds and dropped after its destructor has run (the node's destroying
// delete), and the code filling it (a parse, through Scope) holds one more.
// So a node kept by a script or an interpreter keeps the memory of the tree
// it came from, its children included, and nothing else does. The counts
// are atomic: a node may be released on any thread.
//
// Nodes made outside a parse (by scripts, by conversions) get an arena of
// their own, one heap block in the common case.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace ember {

class ExprArena {
 public:
  // A new arena with one hold, the caller's.
  static ExprArena* create(size_t firstChunk = 0);

  ExprArena(const ExprArena&) = delete;
  ExprArena& operator=(const ExprArena&) = delete;

  // `bytes` of memory aligned to `align` (at most alignof(max_align_t)).
  void* allocate(size_t bytes, size_t align) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(cur_) + (align - 1)) & ~static_cast<uintptr_t>(align - 1);
    if (p + bytes <= reinterpret_cast<uintptr_t>(end_)) [[likely]] {
      cur_ = reinterpret_cast<char*>(p + bytes);
      return reinterpret_cast<void*>(p);
    }
    return grow(bytes, align);
  }

  // A node's hold. Inside its Scope, on the scope's thread, a hold is only
  // counted here and added to the shared count when the scope ends.
  void hold() noexcept {
    if (scoped_)
      ++scopedHolds_;
    else
      holds_.fetch_add(1, std::memory_order_relaxed);
  }
  // Drops a hold; the last one frees the arena and all its chunks.
  void drop() noexcept {
    if (holds_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
  }

  // Bytes taken from the heap so far (chunks and header), for tests.
  size_t reserved() const noexcept { return reserved_; }

  // The arena new nodes of this thread go to; null outside a Scope.
  static ExprArena* current() noexcept { return current_; }

  // Makes a new arena the current one for its extent (holding it), and
  // restores the previous one afterwards.
  class Scope {
   public:
    // While the scope lasts its arena carries a large bias, so drops of
    // nodes released meanwhile (on any thread) never bring the count to
    // zero; the holds counted meanwhile replace the bias at the end.
    Scope() : arena_(create(16 * 1024)), previous_(current_) {
      arena_->holds_.fetch_add(kBias, std::memory_order_relaxed);
      arena_->scoped_ = true;
      current_ = arena_;
    }
    ~Scope() {
      current_ = previous_;
      arena_->scoped_ = false;
      const int64_t held = arena_->scopedHolds_;
      // The bias and the scope's own hold go, the counted holds come in.
      if (arena_->holds_.fetch_sub(kBias + 1 - held, std::memory_order_acq_rel) == kBias + 1 - held) arena_->destroy();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ExprArena& arena() const noexcept { return *arena_; }

   private:
    ExprArena* arena_;
    ExprArena* previous_;
  };

  // The arena for one new node: the current one (unless `alone`), held by
  // its Scope, or else a new one for that node alone, held by the pick
  // while the node is built.
  class Pick {
   public:
    explicit Pick(bool alone = false) : arena_(alone ? nullptr : current_), own_(!arena_) {
      if (own_) arena_ = create();
    }
    ~Pick() {
      if (own_) arena_->drop();
    }
    Pick(const Pick&) = delete;
    Pick& operator=(const Pick&) = delete;
    ExprArena& arena() const noexcept { return *arena_; }

   private:
    ExprArena* arena_;
    bool own_;
  };

  // A fixed-length run of items placed in an arena, filled once with push
  // (never more than the length it was made for) and read as a container.
  // The items are destroyed with the span; their memory is the arena's.
  template <class T>
  class Span {
   public:
    Span() noexcept = default;
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;
    ~Span() { clear(); }

    // Room for n items, empty; an empty span takes no memory.
    void reserve(ExprArena& a, size_t n) {
      clear();
      data_ = n ? static_cast<T*>(a.allocate(n * sizeof(T), alignof(T))) : nullptr;
    }
    // Appends within the room made by reserve.
    template <class... A>
    T& emplace(A&&... args) {
      T* p = new (data_ + size_) T(std::forward<A>(args)...);
      ++size_;
      return *p;
    }
    void push(T v) { emplace(std::move(v)); }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T& operator[](size_t i) const noexcept { return data_[i]; }
    T& operator[](size_t i) noexcept { return data_[i]; }
    const T& front() const noexcept { return data_[0]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

   private:
    void clear() noexcept {
      while (size_ > 0) data_[--size_].~T();
    }
    T* data_ = nullptr;
    size_t size_ = 0;
  };

 private:
  ExprArena(char* cur, char* end) noexcept : cur_(cur), end_(end) {}
  void* grow(size_t bytes, size_t align);
  void destroy() noexcept;

  struct Chunk {
    Chunk* next;
  };

  static inline thread_local ExprArena* current_ = nullptr;
  static constexpr int64_t kBias = int64_t{1} << 48;

  char* cur_;
  char* end_;
  Chunk* chunks_ = nullptr;  // further chunks, newest first (the first shares the header's block)
  size_t nextChunk_ = 16 * 1024;
  size_t reserved_ = 0;
  std::atomic<int64_t> holds_{1};
  bool scoped_ = false;        // a Scope of this thread fills the arena
  int64_t scopedHolds_ = 0;    // holds taken under that scope
};

}  // namespace ember
