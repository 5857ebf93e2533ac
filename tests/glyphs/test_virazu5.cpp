// The glyph library through its C entries, loaded from the built file.
#include "ViRazU5.h"

#include "platform/rtl/DynLib.h"

#include <climits>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kLibrary = KV_MODULE_DIR "/ViRazU5.so";
// The top byte is 0xDE, while a valid pixel must be 0x00RRGGBB, so a slot that still holds this
// value was not written by the loader.
constexpr uint32_t kSentinel = 0xDEADBEEF;

struct Loaded {
    // The loader is expected to answer 0 or 1, so -1 means that no call has set the result yet.
    // The -1 sizes below serve the same end: a field the loader skipped shows up in a comparison.
    int rc = -1;
    KvBmpInfo info{-1, -1, kSentinel};
    std::vector<uint32_t> pixels;
};

// The glyph numbers the module uses and how many images each holds.
struct UsedGlyph {
    int id;
    int images;
};
constexpr UsedGlyph kUsed[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2},  {5, 1}, {6, 1},
                               {7, 1}, {8, 1}, {9, 1}, {39, 1}, {47, 1}};

class GlyphLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's symbols during the load, so an unresolved function fails
        // here with a dlerror text and not later inside a test.
        handle_ = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        maxId_ = reinterpret_cast<KvGetMaxBmpIDProc>(dlsym(handle_, "GetMaxBmpID"));
        load_ = reinterpret_cast<KvLoadBmpProc>(dlsym(handle_, "LoadBmp"));
        ASSERT_NE(maxId_, nullptr);
        ASSERT_NE(load_, nullptr);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the handle may still
        // be null here.
        if (handle_) dlclose(handle_);
    }

    // Asks for the size first, then loads into a buffer of exactly that size.
    Loaded Load(int id) {
        Loaded out;
        KvBmpInfo probe{-1, -1, kSentinel};
        EXPECT_EQ(load_(id, &probe, nullptr, 0), 0);
        if (probe.width <= 0) {
            out.rc = load_(id, &out.info, nullptr, 0);
            return out;
        }
        // The cast comes first so that the multiplication is done in size_t and not in int.
        out.pixels.assign(size_t(probe.width) * probe.height, kSentinel);
        out.rc = load_(id, &out.info, out.pixels.data(), out.pixels.size());
        EXPECT_EQ(out.info.width, probe.width);
        EXPECT_EQ(out.info.height, probe.height);
        return out;
    }

    void* handle_ = nullptr;
    KvGetMaxBmpIDProc maxId_ = nullptr;
    KvLoadBmpProc load_ = nullptr;
};

// Rows follow one another and span the full width of all images, so the stride is info.width, not
// the side of one image. The caller must keep x and y in range, and a failed load has no pixels to
// index.
uint32_t Pixel(const Loaded& g, int x, int y) {
    return g.pixels[size_t(y) * g.info.width + x];
}

// Non-transparent pixels of image `index`.
int InkCount(const Loaded& g, int index) {
    int ink = 0;
    for (int y = 0; y < g.info.height; ++y)
        for (int x = 0; x < g.info.height; ++x)
            ink += Pixel(g, index * g.info.height + x, y) != g.info.transparent;
    return ink;
}

TEST(GlyphLibraryName, LoadsByTheWindowsNameFromTheModuleFolder) {
    kv::SetLibrarySearchFolder(KV_MODULE_DIR);
    kv::LibHandle lib = kv::LoadLibrary("ViRazU5.dll");
    // Replacing the process-wide folder before the assertions matters, since a failed ASSERT
    // returns at once and would leave the module folder set for later tests.
    kv::SetLibrarySearchFolder("");
    ASSERT_NE(lib, nullptr) << kv::LibraryError();
    auto maxId = reinterpret_cast<KvGetMaxBmpIDProc>(kv::GetProcAddress(lib, "GetMaxBmpID"));
    auto load = reinterpret_cast<KvLoadBmpProc>(kv::GetProcAddress(lib, "LoadBmp"));
    ASSERT_NE(maxId, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_GE(maxId(), 47);
    KvBmpInfo info{};
    // Room for one square image is enough because glyph 8 holds a single one.
    uint32_t pixels[KVBMP_HEIGHT * KVBMP_HEIGHT];
    EXPECT_EQ(load(8, &info, pixels, std::size(pixels)), 1);
    EXPECT_TRUE(kv::FreeLibrary(lib));
}

TEST_F(GlyphLibraryTest, HoldsEveryGlyphTheModuleUses) {
    ASSERT_GE(maxId_(), 47);
    for (const UsedGlyph& used : kUsed) {
        SCOPED_TRACE("glyph " + std::to_string(used.id));
        Loaded g = Load(used.id);
        ASSERT_EQ(g.rc, 1);
        EXPECT_EQ(g.info.height, KVBMP_HEIGHT);
        EXPECT_EQ(g.info.width, KVBMP_HEIGHT * used.images);
        // This also catches a field that was left unset, as the sentinel has its top byte filled.
        EXPECT_EQ(g.info.transparent & 0xFF000000u, 0u);
        EXPECT_EQ(Pixel(g, 0, g.info.height - 1), g.info.transparent) << "bottom-left pixel";
        for (uint32_t p : g.pixels)
            ASSERT_EQ(p & 0xFF000000u, 0u) << "pixel not 0x00RRGGBB: " << std::hex << p;
        // Checked per image, so a blank second half of glyph 4 is not hidden by a well-filled
        // first half.
        for (int i = 0; i < used.images; ++i)
            EXPECT_GE(InkCount(g, i), 16) << "image " << i << " is (nearly) blank";
    }
}

TEST_F(GlyphLibraryTest, PicturesAreDistinct) {
    std::vector<Loaded> all;
    for (const UsedGlyph& used : kUsed)
        all.push_back(Load(used.id));
    // Starting j at i + 1 compares each pair once, 55 pairs for the 11 glyphs. The order of all
    // follows kUsed, which lets the message take its numbers from the same indexes.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_NE(all[i].pixels, all[j].pixels)
                << "glyphs " << kUsed[i].id << " and " << kUsed[j].id << " are the same picture";
}

TEST_F(GlyphLibraryTest, ClearListGlyphHoldsTheEnabledAndGreyedPicture) {
    Loaded g = Load(4);
    ASSERT_EQ(g.rc, 1);
    // Must be fatal: the loop reads at side + x, which stays inside the row only when the sheet is
    // two squares wide.
    ASSERT_EQ(g.info.width, 2 * g.info.height);
    const int side = g.info.height;
    bool differs = false, leftHasColour = false;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint32_t left = Pixel(g, x, y), right = Pixel(g, side + x, y);
            // Compares two truth values: a position must be transparent in both images or in
            // neither.
            EXPECT_EQ(left == g.info.transparent, right == g.info.transparent)
                << "the two images differ in outline at " << x << "," << y;
            differs |= left != right;
            // The transparent colour may itself be coloured, so it is left out of the grey check.
            if (right == g.info.transparent) continue;
            uint32_t r = right >> 16, gr = (right >> 8) & 0xFF, b = right & 0xFF;
            EXPECT_TRUE(r == gr && gr == b) << "greyed image has colour at " << x << "," << y;
            uint32_t lr = left >> 16, lg = (left >> 8) & 0xFF, lb = left & 0xFF;
            // Grey means three equal channels: 0x808080 is grey, 0x808081 is not. One coloured
            // pixel on the left is enough, and it rules out a sheet whose two halves are both
            // grey.
            leftHasColour |= !(lr == lg && lg == lb);
        }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(leftHasColour);
}

TEST_F(GlyphLibraryTest, UnknownNumbersFailAndLeaveTheBufferAlone) {
    const int max = maxId_();
    // 0, negatives, beyond the maximum, and gaps between held numbers.
    const int unknown[] = {0, -1, INT_MIN, max + 1, INT_MAX, 10, 38, 40, 46};
    for (int id : unknown) {
        SCOPED_TRACE("glyph " + std::to_string(id));
        KvBmpInfo info{-1, -1, kSentinel};
        std::vector<uint32_t> buffer(1024, kSentinel);
        EXPECT_EQ(load_(id, &info, buffer.data(), buffer.size()), 0);
        // A failed lookup must still overwrite info with zeros, so the -1 and sentinel values set
        // above may not survive.
        EXPECT_EQ(info.width, 0);
        EXPECT_EQ(info.height, 0);
        EXPECT_EQ(info.transparent, 0u);
        EXPECT_EQ(buffer, std::vector<uint32_t>(1024, kSentinel));
    }
}

TEST_F(GlyphLibraryTest, EveryNumberUpToTheMaximumLoadsWholeImagesOrFails) {
    int held = 0;
    for (int id = 1; id <= maxId_(); ++id) {
        SCOPED_TRACE("glyph " + std::to_string(id));
        Loaded g = Load(id);
        if (g.rc == 0) {
            EXPECT_EQ(g.info.width, 0);
            continue;
        }
        ASSERT_EQ(g.rc, 1);
        ++held;
        EXPECT_EQ(g.info.height, KVBMP_HEIGHT);
        EXPECT_GT(g.info.width, 0);
        EXPECT_EQ(g.info.width % g.info.height, 0);
    }
    // The library may hold more glyphs than the module uses, but not fewer than the 11 in kUsed.
    EXPECT_GE(held, int(std::size(kUsed)));
    EXPECT_EQ(Load(maxId_()).rc, 1) << "the maximum itself is held";
}

TEST_F(GlyphLibraryTest, TooSmallBufferIsReportedNotOverrun) {
    // One single-image glyph and the two-image one, so the capacity check is tried with two
    // different sizes.
    for (int id : {8, 4}) {
        SCOPED_TRACE("glyph " + std::to_string(id));
        Loaded full = Load(id);
        ASSERT_EQ(full.rc, 1);
        const size_t needed = full.pixels.size();
        const size_t guard = 64;
        struct Case {
            size_t capacity;
            int rc;
        };
        // needed - 1 and needed sit on either side of the limit; the last case shows that spare
        // capacity is accepted too.
        for (Case c : {Case{0, 0}, Case{1, 0}, Case{needed - 1, 0}, Case{needed, 1},
                       Case{needed + guard, 1}}) {
            SCOPED_TRACE("capacity " + std::to_string(c.capacity));
            // The buffer is larger than the capacity passed in for all but the last case, so a
            // write slightly past the limit lands in owned memory and appears as a changed
            // sentinel.
            std::vector<uint32_t> buffer(needed + guard, kSentinel);
            KvBmpInfo info{-1, -1, kSentinel};
            EXPECT_EQ(load_(id, &info, buffer.data(), c.capacity), c.rc);
            // Holds for refused calls as well, which is what lets a caller ask for the size first.
            EXPECT_EQ(size_t(info.width) * info.height, needed) << "needed size reported";
            EXPECT_EQ(info.transparent, full.info.transparent);
            for (size_t i = 0; i < buffer.size(); ++i) {
                // A refused load must write nothing, not even the pixels that would fit. After a
                // successful one the 64 guard pixels keep the sentinel.
                uint32_t expected = c.rc == 1 && i < needed ? full.pixels[i] : kSentinel;
                ASSERT_EQ(buffer[i], expected) << "pixel " << i;
            }
        }
    }
}

TEST_F(GlyphLibraryTest, MissingInfoIsRefused) {
    std::vector<uint32_t> buffer(1024, kSentinel);
    EXPECT_EQ(load_(8, nullptr, buffer.data(), buffer.size()), 0);
    EXPECT_EQ(buffer, std::vector<uint32_t>(1024, kSentinel));
}

} // namespace
