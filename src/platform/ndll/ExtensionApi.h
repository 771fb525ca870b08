/* The value interface between the program and its native extensions.
 *
 * A native extension is a shared library the program loads at run time by
 * its base name (the mod-service bridge is one). The extension never sees the
 * program's values: it holds opaque handles and asks the program about them
 * through the value operations below, which it resolves by name through the
 * resolver the program hands to its `hx_set_loader` export right after
 * loading it.
 *
 * Handles live as long as the outermost call from the program into the
 * extension (a primitive call) that made them; a value that must outlive it
 * goes into a root slot (`alloc_root`, `root_store`), which the program keeps
 * alive until `free_root`. The null handle is the program's null.
 *
 * Each primitive the extension offers is reached through an export without
 * arguments named after it, "__" and its argument count
 * (`veskarInit__4`), which returns the primitive's address: a function of
 * that many `ext_value` arguments returning one `ext_value`.
 *
 * This header is plain C so that extensions written in C or C++ share it. */
#ifndef CRAGMERE_PLATFORM_NDLL_EXTENSION_API_H
#define CRAGMERE_PLATFORM_NDLL_EXTENSION_API_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ext_value_* ext_value;     /* a value of the program */
typedef struct ext_root_* ext_root;       /* a root slot holding one value */
typedef const void* ext_field;            /* a field name, as `val_id` keys it */
typedef struct ext_buffer_* ext_buffer;   /* a growing text buffer */

/* Kinds `val_type` reports. */
enum ext_type {
  EXT_NULL = 0,
  EXT_FLOAT = 1,
  EXT_BOOL = 2,
  EXT_STRING = 3,
  EXT_OBJECT = 4,   /* an instance or an anonymous record */
  EXT_ARRAY = 5,
  EXT_FUNCTION = 6,
  EXT_ENUM = 7,
  EXT_CLASS = 8,
  EXT_INT = 0xFF
};

/* Maps the name of a value operation to the program's implementation of it,
 * or null when the program has none. */
typedef void* (*ext_resolver)(const char* name);

/* The value operations, by the names they are resolved under:
 * X(result type, name, parameter list, argument names). The list is the
 * program's whole published interface; an extension resolves only what it
 * calls. `hx_fail` does not return: it throws into the program code that
 * made the primitive call (a C++ exception; an extension must not let it
 * unwind through a foreign library's frames: it catches it there and throws
 * it again once the foreign call has returned), and so can every `val_call`.
 * `val_string` answers UTF-8 text that lives as long
 * as the value's handle; `val_fun_nargs` answers -1 for a function taking any
 * number of arguments. The three buffer operations may be missing (this
 * program offers none): extensions carry their own. */
#define CRAGMERE_EXTENSION_CORE_OPERATIONS(X)                                                \
  X(int, val_type, (ext_value v), (v))                                                    \
  X(int, val_fun_nargs, (ext_value v), (v))                                               \
  X(bool, val_bool, (ext_value v), (v))                                                   \
  X(int, val_int, (ext_value v), (v))                                                     \
  X(double, val_float, (ext_value v), (v))                                                \
  X(double, val_number, (ext_value v), (v))                                               \
  X(const char*, val_string, (ext_value v), (v))                                          \
  X(int, val_strlen, (ext_value v), (v))                                                  \
  X(ext_field, val_id, (const char* name), (name))                                        \
  X(ext_value, val_field, (ext_value object, ext_field field), (object, field))           \
  X(int, val_array_size, (ext_value array), (array))                                      \
  X(ext_value, val_array_i, (ext_value array, int index), (array, index))                 \
  X(void, hx_fail, (const char* message, const char* file, int line), (message, file, line)) \
  X(ext_value, alloc_null, (void), ())                                                    \
  X(ext_value, alloc_bool, (bool b), (b))                                                 \
  X(ext_value, alloc_int, (int i), (i))                                                   \
  X(ext_value, alloc_float, (double d), (d))                                              \
  X(ext_value, alloc_string_len, (const char* text, int bytes), (text, bytes))           \
  X(ext_value, alloc_empty_object, (void), ())                                            \
  X(void, alloc_field, (ext_value object, ext_field field, ext_value v), (object, field, v)) \
  X(ext_value, alloc_array, (int length), (length))                                      \
  X(void, val_array_set_i, (ext_value array, int index, ext_value v), (array, index, v)) \
  X(void, val_array_push, (ext_value array, ext_value v), (array, v))                    \
  X(ext_root, alloc_root, (void), ())                                                     \
  X(void, free_root, (ext_root root), (root))                                             \
  X(void, root_store, (ext_root root, ext_value v), (root, v))                            \
  X(ext_value, root_load, (ext_root root), (root))                                        \
  X(ext_value, val_call0, (ext_value fn), (fn))                                           \
  X(ext_value, val_call1, (ext_value fn, ext_value a), (fn, a))                           \
  X(ext_value, val_call2, (ext_value fn, ext_value a, ext_value b), (fn, a, b))           \
  X(ext_value, val_call3, (ext_value fn, ext_value a, ext_value b, ext_value c), (fn, a, b, c)) \
  X(ext_value, val_callN, (ext_value fn, ext_value* args, int count), (fn, args, count))

/* The buffer operations, which the program may lack. */
#define CRAGMERE_EXTENSION_BUFFER_OPERATIONS(X)                                           \
  X(ext_buffer, alloc_buffer, (const char* text), (text))                                 \
  X(void, buffer_append, (ext_buffer buffer, const char* text), (buffer, text))           \
  X(ext_value, buffer_to_string, (ext_buffer buffer), (buffer))

/* The whole published list. */
#define CRAGMERE_EXTENSION_OPERATIONS(X) \
  CRAGMERE_EXTENSION_CORE_OPERATIONS(X)  \
  CRAGMERE_EXTENSION_BUFFER_OPERATIONS(X)

/* The export every extension offers: the program calls it once, right after
 * loading the library, with its resolver; it answers the same pointer. */
typedef ext_resolver (*ext_set_loader)(ext_resolver resolver);

#ifdef __cplusplus
}
#endif

#endif
