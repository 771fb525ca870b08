/* The control interface of this build's mod-service library, for tests.
 *
 * A test links the same `libmodio.so` the bridge loads (one copy in the
 * process), resets it, scripts what the service answers, drives the bridge,
 * and reads back the call log: one text line per call into the library, the
 * call's name followed by its arguments, each separated by one blank:
 * integers in decimal, flags as `true`/`false`, texts in double quotes
 * (`null` for a null text), e.g. `modioSetFilterLimit 10` or
 * `modioSetFilterSort "rating" false`. Callbacks and user data are not
 * written; a call that takes a descriptor writes only its other arguments
 * (the descriptor's setters wrote their own lines). See README.md. */
#ifndef CRAGMERE_MODIO_TEST_H
#define CRAGMERE_MODIO_TEST_H

#include "modio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Forgets everything: answers, pending completions and notices, listeners,
 * sign-in, scripted mods, the log. Files under a root are left alone. The
 * call log is kept from the first reset on (a program that never resets, the
 * game, keeps none). */
MODIO_EXPORT void modioTestReset(void);

/* The call log since the last clear, one line per call, each ending "\n".
 * The text stays valid until the next call into the library. */
MODIO_EXPORT const char* modioTestLog(void);
MODIO_EXPORT void modioTestClearLog(void);
/* Whether `modioProcess` calls are written to the log (default: no, since the
 * game makes one every frame). */
MODIO_EXPORT void modioTestLogProcess(bool on);

/* The answer an asynchronous operation gets from now on, by the operation's
 * call name ("modioEmailRequest", "modioGetAllMods", ...). Everything is
 * copied. `mods` are the answer's mods (a list answer passes them all, a
 * single-mod answer the first, or an empty mod when there is none); `user`
 * (may be null) is the user of `modioGetAuthenticatedUser`. Without a scripted
 * answer an operation answers 200 with nothing in it (and the script file's
 * rules for sign-in, see README.md). */
typedef struct ModioTestAnswer {
  int32_t code;
  int32_t result_count;
  int32_t result_limit;
  int32_t result_offset;
  int32_t result_total;
  int32_t error_code;
  const char* error_message;   /* may be null */
  int32_t error_ref;
  const char* const* errors;   /* `errors_size` messages */
  int32_t errors_size;
  const ModioMod* mods;        /* `mods_size` mods */
  int32_t mods_size;
  const ModioUser* user;       /* may be null */
} ModioTestAnswer;
MODIO_EXPORT void modioTestSetAnswer(const char* operation, const ModioTestAnswer* answer);

/* Completions waiting for the next `modioProcess`. */
MODIO_EXPORT int32_t modioTestPendingCount(void);
/* The user data of the waiting completion `index` (0 is the oldest), or null. */
MODIO_EXPORT void* modioTestPendingObject(int32_t index);
/* The order the next `modioProcess` delivers the waiting completions in:
 * indices into them in call order (0 is the oldest). Waiting completions not
 * named are delivered after the named ones, in call order. */
MODIO_EXPORT void modioTestSetDeliveryOrder(const int32_t* order, int32_t count);

/* Notices delivered at the next `modioProcess`, after the completions, in the
 * order they were scripted. */
MODIO_EXPORT void modioTestQueueEvents(int32_t response_code, const ModioEvent* events, int32_t events_size);
MODIO_EXPORT void modioTestQueueDownload(int32_t response_code, int32_t mod_id);
MODIO_EXPORT void modioTestQueueUpload(int32_t response_code, int32_t mod_id);

/* What the immediate calls answer. All records are copied. */
MODIO_EXPORT void modioTestSetLoggedIn(bool logged_in);
MODIO_EXPORT void modioTestSetModState(int32_t mod_id, int32_t state);
MODIO_EXPORT void modioTestSetInstalledMods(const ModioInstalledMod* mods, int32_t count);
MODIO_EXPORT void modioTestSetDownloadQueue(const ModioQueuedModDownload* queue, int32_t count);
MODIO_EXPORT void modioTestSetUploadQueue(const ModioQueuedModfileUpload* queue, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
