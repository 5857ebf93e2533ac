/* The glyph library ViRazU5.so: numbered button pictures, handed over as plain pixels so
 * that the caller can fill whatever bitmap class it uses.
 *
 *   int max = GetMaxBmpID();
 *
 * is the highest glyph number held. Not every number from 1 to max has a picture; those
 * that have none fail to load.
 *
 *   KvBmpInfo info;
 *   if (!LoadBmp(id, &info, NULL, 0) && info.width == 0) ...   no such glyph
 *   pixels = malloc(info.width * info.height * sizeof(uint32_t));
 *   LoadBmp(id, &info, pixels, info.width * info.height);      returns 1
 *
 * - Returns 1 when the glyph exists and its pixels were written; 0 otherwise.
 * - info must not be NULL (0 is returned and nothing written). *info is always written:
 *   the glyph's size and transparent colour, or all zeros when there is no glyph `id`.
 * - pixels receives width * height values 0x00RRGGBB, row by row from the top row, each row
 *   from the left. They are written only when pixels is not NULL and capacity (counted in
 *   pixels) is at least width * height; otherwise nothing is written to pixels and 0 is
 *   returned with the needed size in *info.
 *
 * Every glyph is KVBMP_HEIGHT pixels high and a whole number of images wide, each image as
 * wide as the glyph is high. A glyph of two images holds the enabled picture on the left
 * and its greyed (disabled) picture on the right.
 *
 * Pixels of the transparent colour are background. It is the same for every glyph, no
 * picture uses it as ink, and the bottom-left pixel of every glyph has it, so callers that
 * take the bottom-left pixel as the transparent colour get the same answer.
 *
 * The pictures are constant data: both entries are thread-safe.
 */
#ifndef VIRAZU5_H
#define VIRAZU5_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KVBMP_HEIGHT 16

typedef struct KvBmpInfo {
    int32_t width;
    int32_t height;
    uint32_t transparent; /* 0x00RRGGBB */
} KvBmpInfo;

typedef int (*KvGetMaxBmpIDProc)(void);
typedef int (*KvLoadBmpProc)(int id, KvBmpInfo* info, uint32_t* pixels, size_t capacity);

int GetMaxBmpID(void);
int LoadBmp(int id, KvBmpInfo* info, uint32_t* pixels, size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
