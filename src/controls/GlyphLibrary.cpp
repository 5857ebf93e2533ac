/*
 * Fetches numbered pictures from a dynamically loaded library and turns them into bitmaps. Entry
 * finds each function by name and loads the library on demand; the handle is shared state guarded
 * by one mutex. LoadBmp asks for the size first, then for the pixels, and fills the caller's
 * bitmap last.
 */
#include "controls/GlyphLibrary.h"
#include "ViRazU5.h"
#include "platform/rtl/DynLib.h"
#include <mutex>
#include <vector>

namespace kelm44 {

namespace {

std::mutex gMutex;
kv::LibHandle gLibrary = nullptr;

// An entry of the library, loading it when it is not loaded yet.
template <class F> F Entry(const char* name) {
    // Held over both the test and the load, so two threads arriving first do not each load the
    // library. A failed load leaves the handle null, and the next call tries again.
    std::lock_guard lock(gMutex);
    if (!gLibrary) {
        gLibrary = kv::LoadLibrary(kGlyphLibraryName);
        if (!gLibrary)
            throw kv::Exception(std::string("Cannot load ") + kGlyphLibraryName + ": " +
                                kv::LibraryError());
    }
    void* p = kv::GetProcAddress(gLibrary, name);
    if (!p) throw kv::Exception(std::string(kGlyphLibraryName) + " has no entry " + name);
    return reinterpret_cast<F>(p);
}

// 0x00RRGGBB as the library gives it, to a colour.
kv::TColor FromLibraryRgb(uint32_t rgb) {
    // For example, 0x00FF8000 gives red 255, green 128 and blue 0.
    return kv::RGBColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                        static_cast<int>(rgb & 0xFF));
}

} // namespace

int GetMaxBmpID() {
    return Entry<KvGetMaxBmpIDProc>("GetMaxBmpID")();
}

void ReleaseGlyphLibrary() {
    std::lock_guard lock(gMutex);
    if (gLibrary) kv::FreeLibrary(gLibrary);
    // Cleared under the same lock, which is what makes the next Entry call load the library again.
    gLibrary = nullptr;
}

bool LoadBmp(kv::TBitmap& bmp, int id) {
    auto load = Entry<KvLoadBmpProc>("LoadBmp");
    KvBmpInfo info{0, 0, 0};
    load(id, &info, nullptr, 0); // the size only
    if (info.width <= 0 || info.height <= 0) return false;
    // The picture must fit a bitmap; anything larger is a broken library.
    if (static_cast<int64_t>(info.width) * info.height > (1 << 24))
        throw kv::Exception("Glyph " + std::to_string(id) + " is too large");
    // The product was checked in 64 bits before this point, so the count is at most 16777216
    // pixels, such as 4096 x 4096.
    size_t count = static_cast<size_t>(info.width) * static_cast<size_t>(info.height);
    std::vector<uint32_t> pixels(count);
    KvBmpInfo again = info;
    if (!load(id, &again, pixels.data(), count)) return false;
    // The buffer and the rows below are laid out for the first size, so a different second answer
    // cannot be used.
    if (again.width != info.width || again.height != info.height)
        throw kv::Exception("Glyph " + std::to_string(id) + " changed its size while loading");

    // Built in a local bitmap, so a failure before the final Assign leaves bmp untouched.
    kv::TBitmap result(info.width, info.height);
    for (int y = 0; y < info.height; ++y) {
        uint8_t* row = result.ScanLine(y);
        const uint32_t* src = &pixels[static_cast<size_t>(y) * static_cast<size_t>(info.width)];
        for (int x = 0; x < info.width; ++x) {
            row[3 * x] = static_cast<uint8_t>(src[x] & 0xFF);             // blue
            row[3 * x + 1] = static_cast<uint8_t>((src[x] >> 8) & 0xFF);  // green
            row[3 * x + 2] = static_cast<uint8_t>((src[x] >> 16) & 0xFF); // red
        }
    }
    result.SetTransparentColor(FromLibraryRgb(info.transparent));
    result.SetTransparent(true);
    bmp.Assign(result);
    return true;
}

} // namespace kelm44
