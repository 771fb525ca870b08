/*
 * Forwards static audio calls to a single backend kept in a function-local static. Each forwarding
 * call asks current() for the backend afresh, which creates one on demand or gives null once the
 * holder is destroyed, and the null case falls through to a zero result or no action. setBackend()
 * swaps the backend and advances the generation, which is how holders of old names learn that
 * those names are stale.
 */
#include "platform/audio/AL.hpp"

#include "platform/audio/OpenALBackend.hpp"

namespace platform::audio {

namespace {

// The backend, and whether the program's statics are already gone (exit):
// `down` is a plain flag that outlives the holder's destructor.
bool down = false;
// Advanced by setBackend() alone: the backend that current() makes on demand leaves it unchanged.
// Being a plain integer, it can still be read after the holder is gone.
uint32_t generationCount = 0;

struct Holder {
  std::unique_ptr<Backend> backend;
  ~Holder() {
    backend.reset();
    down = true;
  }
};

// Built on first use and destroyed in reverse order of construction, so statics completed before
// the first audio call are destroyed after it. Their late calls are the ones that meet `down`.
Holder& holder() {
  static Holder h;
  return h;
}

// The current backend, or null after exit.
Backend* current() {
  // Must come before holder(), which would otherwise hand out an object already destroyed.
  if (down) return nullptr;
  Holder& h = holder();
  if (!h.backend) h.backend = std::make_unique<OpenALBackend>();
  return h.backend.get();
}

}  // namespace

void AL::setBackend(std::unique_ptr<Backend> backend) {
  // After exit the argument is simply destroyed with the parameter, and the generation stays as it
  // was.
  if (down) return;
  // The old backend goes first: a real device is closed before another opens.
  holder().backend.reset();
  holder().backend = std::move(backend);
  ++generationCount;
}

uint32_t AL::generation() { return generationCount; }

Backend* AL::backend() { return current(); }

int32_t AL::genSource() {
  Backend* b = current();
  return b ? b->genSource() : 0;
}

void AL::deleteSource(int32_t source) {
  if (Backend* b = current()) b->deleteSource(source);
}

void AL::sourcef(int32_t source, int32_t param, float value) {
  if (Backend* b = current()) b->sourcef(source, param, value);
}

void AL::sourcei(int32_t source, int32_t param, int32_t value) {
  if (Backend* b = current()) b->sourcei(source, param, value);
}

void AL::source3f(int32_t source, int32_t param, float x, float y, float z) {
  if (Backend* b = current()) b->source3f(source, param, x, y, z);
}

void AL::sourcefv(int32_t source, int32_t param, const float* values, int32_t count) {
  if (Backend* b = current()) b->sourcefv(source, param, values, count);
}

int32_t AL::getSourcei(int32_t source, int32_t param) {
  Backend* b = current();
  // After exit a state query therefore gives 0, which is none of the state values 4113 to 4116.
  return b ? b->getSourcei(source, param) : 0;
}

float AL::getSourcef(int32_t source, int32_t param) {
  Backend* b = current();
  return b ? b->getSourcef(source, param) : 0.0f;
}

void AL::sourcePlay(int32_t source) {
  if (Backend* b = current()) b->sourcePlay(source);
}

void AL::sourceStop(int32_t source) {
  if (Backend* b = current()) b->sourceStop(source);
}

int32_t AL::genBuffer() {
  int32_t name = 0;
  if (Backend* b = current()) b->genBuffers(1, &name);
  return name;
}

std::vector<int32_t> AL::genBuffers(int32_t n) {
  // A negative n is turned into an empty vector before the conversion to size_t, which would make
  // it huge. After exit, n = 3 gives {0, 0, 0} and n = -1 gives {}.
  std::vector<int32_t> names(n > 0 ? static_cast<size_t>(n) : 0, 0);
  if (Backend* b = current(); b && !names.empty()) b->genBuffers(n, names.data());
  return names;
}

void AL::deleteBuffer(int32_t buffer) { deleteBuffers(1, &buffer); }

void AL::deleteBuffers(const std::vector<int32_t>& buffers) {
  deleteBuffers(static_cast<int32_t>(buffers.size()), buffers.data());
}

void AL::deleteBuffers(int32_t n, const int32_t* buffers) {
  // Returns before current(), so an empty list does not bring a backend into being. It also keeps
  // the possibly null data() of an empty vector from the backend.
  if (n <= 0) return;
  if (Backend* b = current()) b->deleteBuffers(n, buffers);
}

void AL::bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) {
  if (Backend* b = current()) b->bufferData(buffer, format, data, size, rate);
}

void AL::sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) {
  if (n <= 0) return;
  if (Backend* b = current()) b->sourceQueueBuffers(source, n, buffers);
}

int32_t AL::sourceUnqueueBuffer(int32_t source) {
  // Stays 0 when there is no backend, so 0 tells the caller that no buffer came off the queue.
  int32_t name = 0;
  if (Backend* b = current()) b->sourceUnqueueBuffers(source, 1, &name);
  return name;
}

std::vector<int32_t> AL::sourceUnqueueBuffers(int32_t source, int32_t n) {
  std::vector<int32_t> names(n > 0 ? static_cast<size_t>(n) : 0, 0);
  if (Backend* b = current(); b && !names.empty()) b->sourceUnqueueBuffers(source, n, names.data());
  return names;
}

bool AL::isExtensionPresent(const char* name) {
  Backend* b = current();
  return b && b->isExtensionPresent(name);
}

bool AL::hasOutput() {
  Backend* b = current();
  return b && b->hasOutput();
}

}  // namespace platform::audio
