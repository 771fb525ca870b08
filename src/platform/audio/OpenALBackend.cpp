// Includes <AL/al.h>, whose macros carry the same names as AL's constants:
// this file uses OpenAL's own macros and never includes AL.hpp.
#include "platform/audio/OpenALBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "runtime/Trace.hpp"

#ifndef AL_STEREO_ANGLES
// This extension token need not come with <AL/al.h>. The value must equal AL::AL_STEREO_ANGLES,
// because callers pass that constant and sourcefv() compares against this one.
#define AL_STEREO_ANGLES 0x1030
#endif

namespace platform::audio {

namespace {

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
// Restores the unsigned name from its signed carrier: a name above 0x7FFFFFFF travels as a
// negative number, and -1 becomes 4294967295 again.
ALuint u(int32_t name) { return static_cast<ALuint>(name); }

}  // namespace

// Works from the stored handles and not through ready(), so destroying an unused backend opens
// nothing. The context is released first if it is the current one, then destroyed, and the device
// is closed last, since OpenAL refuses to close a device that still has contexts.
OpenALBackend::~OpenALBackend() {
  if (context_) {
    if (alcGetCurrentContext() == ctx(context_)) alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
  }
  if (device_) alcCloseDevice(dev(device_));
}

bool OpenALBackend::ready() {
  if (tried_) return context_ != nullptr;
  // Set before the attempt, so a failure is remembered too: later calls return false at once, with
  // no retry and no second trace.
  tried_ = true;
  ALCdevice* d = alcOpenDevice(wanted_.empty() ? nullptr : wanted_.c_str());
  if (!d) {
    const std::string why = wanted_.empty() ? std::string("Audio: no output device could be opened; sounds are silent")
                                            : "Audio: the output device \"" + wanted_ + "\" could not be opened; sounds are silent";
    RT_TRACE(rt::String(why.c_str()));
    return false;
  }
  ALCcontext* c = alcCreateContext(d, nullptr);
  // Covers both a context that could not be made and one that could not be made current. The error
  // code is read from the device while it is still open.
  if (!c || alcMakeContextCurrent(c) != ALC_TRUE) {
    const std::string why = "Audio: no context on the output device (error " +
                            std::to_string(alcGetError(d)) + "); sounds are silent";
    if (c) alcDestroyContext(c);
    alcCloseDevice(d);
    RT_TRACE(rt::String(why.c_str()));
    return false;
  }
  // Stored after both steps succeeded, so device_ and context_ are either both set or both null,
  // and ready() can test context_ alone.
  device_ = d;
  context_ = c;
  return true;
}

bool OpenALBackend::hasOutput() { return ready(); }

const char* OpenALBackend::deviceName() {
  if (!ready()) return "";
  const ALCchar* name = alcGetString(dev(device_), ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

int32_t OpenALBackend::genSource() {
  if (!ready()) return 0;
  // Clears an error left by an earlier call. Otherwise the check below could blame it on this one
  // and discard a valid new source.
  alGetError();
  ALuint name = 0;
  alGenSources(1, &name);
  if (alGetError() != AL_NO_ERROR) return 0;
  return static_cast<int32_t>(name);
}

void OpenALBackend::deleteSource(int32_t source) {
  if (!ready() || source == 0) return;
  ALuint name = u(source);
  alDeleteSources(1, &name);
}

void OpenALBackend::sourcef(int32_t source, int32_t param, float value) {
  if (ready() && source != 0) alSourcef(u(source), param, value);
}

void OpenALBackend::sourcei(int32_t source, int32_t param, int32_t value) {
  if (ready() && source != 0) alSourcei(u(source), param, value);
}

void OpenALBackend::source3f(int32_t source, int32_t param, float x, float y, float z) {
  if (ready() && source != 0) alSource3f(u(source), param, x, y, z);
}

void OpenALBackend::sourcefv(int32_t source, int32_t param, const float* values, int32_t count) {
  if (!ready() || source == 0 || count <= 0) return;
  // Without the extension the parameter is unknown to OpenAL and would raise an error. count is
  // not passed on: alSourcefv reads as many floats as the parameter takes, so values must hold
  // that many.
  if (param == AL_STEREO_ANGLES && !isExtensionPresent("AL_EXT_STEREO_ANGLES")) return;
  alSourcefv(u(source), param, values);
}

int32_t OpenALBackend::getSourcei(int32_t source, int32_t param) {
  // Name 0 takes this branch even with a working device. The processed count is then 0, so a
  // caller that unqueues by it has nothing to take.
  if (!ready() || source == 0) return param == AL_SOURCE_STATE ? AL_STOPPED : 0;
  ALint value = 0;
  alGetSourcei(u(source), param, &value);
  return value;
}

float OpenALBackend::getSourcef(int32_t source, int32_t param) {
  if (!ready() || source == 0) return 0.0f;
  ALfloat value = 0;
  alGetSourcef(u(source), param, &value);
  return value;
}

void OpenALBackend::sourcePlay(int32_t source) {
  if (ready() && source != 0) alSourcePlay(u(source));
}

void OpenALBackend::sourceStop(int32_t source) {
  if (ready() && source != 0) alSourceStop(u(source));
}

void OpenALBackend::genBuffers(int32_t n, int32_t* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = 0;
  if (!ready() || n <= 0) return;
  alGetError();
  // OpenAL writes its unsigned names straight into the caller's signed array, which needs elements
  // of equal size.
  static_assert(sizeof(ALuint) == sizeof(int32_t));
  alGenBuffers(n, reinterpret_cast<ALuint*>(out));
  if (alGetError() != AL_NO_ERROR) {
    for (int32_t i = 0; i < n; ++i) out[i] = 0;
  }
}

void OpenALBackend::deleteBuffers(int32_t n, const int32_t* buffers) {
  if (!ready() || n <= 0) return;
  // One call for each name, because alDeleteBuffers deletes all of its list or none. With {5, 0,
  // 6} and 5 still attached to a source, 5 is refused but 6 is still freed.
  for (int32_t i = 0; i < n; ++i) {
    if (buffers[i] == 0) continue;
    ALuint name = u(buffers[i]);
    alDeleteBuffers(1, &name);
  }
}

void OpenALBackend::bufferData(int32_t buffer, int32_t format, const uint8_t* data, int32_t size, int32_t rate) {
  if (ready() && buffer != 0) alBufferData(u(buffer), format, data, size, rate);
}

void OpenALBackend::sourceQueueBuffers(int32_t source, int32_t n, const int32_t* buffers) {
  if (!ready() || source == 0 || n <= 0) return;
  alSourceQueueBuffers(u(source), n, reinterpret_cast<const ALuint*>(buffers));
}

void OpenALBackend::sourceUnqueueBuffers(int32_t source, int32_t n, int32_t* out) {
  // Zeroed up front so that an early return reads as no buffers.
  for (int32_t i = 0; i < n; ++i) out[i] = 0;
  if (!ready() || source == 0 || n <= 0) return;
  alGetError();
  // Asking for more buffers than are processed is an error that takes none off the queue. The
  // error was cleared just above, so the check below sees this call's result.
  alSourceUnqueueBuffers(u(source), n, reinterpret_cast<ALuint*>(out));
  if (alGetError() != AL_NO_ERROR) {
    for (int32_t i = 0; i < n; ++i) out[i] = 0;
  }
}

bool OpenALBackend::isExtensionPresent(const char* name) {
  // ready() comes first because the query needs a current context.
  return ready() && alIsExtensionPresent(name) == AL_TRUE;
}

}  // namespace platform::audio
