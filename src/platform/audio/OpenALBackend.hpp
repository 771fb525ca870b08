#pragma once
// The real audio output, OpenAL Soft. The default device and a context on it
// are opened by the first call (OpenAL Soft reads ALSOFT_DRIVERS then, so
// "null" gives a silent output that still plays in real time: tests need no
// sound card) and released when the backend is destroyed. When no device
// or context can be made, one trace says so and the backend is inert:
// sources and buffers get the name 0, calls on them do nothing, and a
// source reports AL_STOPPED (so a playing sound ends at once).

#include <cstdint>
#include <string>

#include "platform/audio/Backend.hpp"

namespace platform::audio {

class OpenALBackend : public Backend {
 public:
  // The default device, or the one of that name (as OpenAL lists them).
  explicit OpenALBackend(std::string deviceName = std::string()) : wanted_(std::move(deviceName)) {}
  ~OpenALBackend() override;
  OpenALBackend(const OpenALBackend&) = delete;
  OpenALBackend& operator=(const OpenALBackend&) = delete;

  int32_t genSource() override;
  void deleteSource(int32_t source) override;
  void sourcef(int32_t source, int32_t param, float value) override;
  void sourcei(int32_t source, int32_t param, int32_t value) override;
  void source3f(int32_t source, int32_t param, float x, float y, float z) override;
  void sourcefv(int32_t source, int32_t param, const float* values, int32_t count) override;
  int32_t getSourcei(int32_t source, int32_t param) override;
  float getSourcef(int32_t source, int32_t param) override;
  void sourcePlay(int32_t source) override;
  void sourceStop(int32_t source) override;
  void genBuffers(int32_t n, int32_t* out) override;
  void deleteBuffers(int32_t n, const int32_t* buffers) override;
  void bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) override;
  void sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) override;
  void sourceUnqueueBuffers(int32_t source, int32_t n, int32_t* out) override;
  bool isExtensionPresent(const char* name) override;
  bool hasOutput() override;

  // The device's name ("" when there is none).
  const char* deviceName();

 private:
  // Opens device and context once; false when there is no output.
  bool ready();

  std::string wanted_;
  void* device_ = nullptr;
  void* context_ = nullptr;
  bool tried_ = false;
};

}  // namespace platform::audio
