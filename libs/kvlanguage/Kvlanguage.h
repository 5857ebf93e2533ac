/* The translation library Kvlanguage.so: simplified Chinese in code page 936 (GBK) to
 * traditional Chinese in code page 950 (Big5, Taiwan usage) and back.
 *
 * Both entries take a byte string in their source code page and produce the converted
 * byte string in the other one:
 *
 *   size_t n = GBtoBIG5(src, len, out, cap);
 *
 * - src/len: the source bytes; src may be NULL when len is 0. Embedded NUL bytes are kept.
 * - The result is never NUL-terminated. Its length is returned; the bytes are written to
 *   out only when they fit in cap (out may be NULL when cap is 0), otherwise out is left
 *   alone and the caller calls again with a buffer of the returned size. A buffer of
 *   2 * len + 16 bytes practically always suffices for the first call.
 * - KVLANGUAGE_ERROR is returned when the converter cannot be built (dictionary files
 *   missing) or memory runs out.
 *
 * Replacements (the text is never cut short):
 * - a byte sequence that is not valid in the source code page becomes "?";
 * - a converted character that has no code in the target code page is replaced by the
 *   unconverted source character when the target code page has that one, otherwise by "?".
 *
 * The entries are thread-safe. The converters are built on first use, once per process,
 * and stay resident after the library is unloaded, so a later load does not pay for
 * them again.
 */
#ifndef KVLANGUAGE_H
#define KVLANGUAGE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVLANGUAGE_ERROR ((size_t)-1)

typedef size_t (*KvTranslateProc)(const char* src, size_t len, char* out, size_t cap);

/* Code page 936 simplified text to code page 950 traditional text. */
size_t GBtoBIG5(const char* src, size_t len, char* out, size_t cap);

/* Code page 950 traditional text to code page 936 simplified text. */
size_t BIG5toGB(const char* src, size_t len, char* out, size_t cap);

#ifdef __cplusplus
}
#endif

#endif
