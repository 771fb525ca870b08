#pragma once
// Freed blocks of one class's size, kept per thread for the next objects of
// that class made on the same thread (cells and script functions are made
// and dropped in bursts by loops). Bounded, so a burst does not stay
// reserved for ever; blocks of another size (a derived class) go straight to
// the heap. The list is linked through each block's first word.

#include <cstddef>
#include <new>

namespace ember {

template <class T, size_t Max>
class FreeBlocks {
 public:
  static void* allocate(size_t size) {
    if (size == sizeof(T) && !gone()) {
      List& l = list();
      if (l.head) {
        void* p = l.head;
        l.head = *static_cast<void**>(p);
        --l.count;
        return p;
      }
    }
    return ::operator new(size);
  }

  static void release(void* p, size_t size) noexcept {
    if (size == sizeof(T) && !gone()) {
      List& l = list();
      if (l.count < Max) {
        // Made after the list, so destroyed before it: once this thread's
        // list is gone, blocks released during the thread's teardown go
        // straight back to the heap.
        thread_local GoneMark mark;
        (void)mark;
        *static_cast<void**>(p) = l.head;
        l.head = p;
        ++l.count;
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  struct List {
    void* head = nullptr;
    size_t count = 0;
    ~List() {
      while (head) {
        void* next = *static_cast<void**>(head);
        ::operator delete(head);
        head = next;
      }
    }
  };
  struct GoneMark {
    ~GoneMark() { gone() = true; }
  };
  static List& list() {
    thread_local List l;
    return l;
  }
  // Trivially destructible, so it outlives the list.
  static bool& gone() {
    thread_local bool g = false;
    return g;
  }
};

}  // namespace ember
