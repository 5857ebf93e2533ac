#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"
#include <algorithm>
#include <cstring>

namespace kv {

KV_IMPLEMENT_CLASS(TBitmap, {
    r.Integer("Width", &TBitmap::Width, &TBitmap::SetWidth);
    r.Integer("Height", &TBitmap::Height, &TBitmap::SetHeight);
    r.Bool("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent);
    r.Integer("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor,
              &ColorIdents());
    r.Enum("TransparentMode", &TBitmap::TransparentMode, &TBitmap::SetTransparentMode);
})

// ----------------------------------------------------------------- bitmap

TBitmap::TBitmap(int width, int height, TColor fill) {
    SetSize(width, height);
    Fill(fill);
}

// Copies pixels and transparency settings but not the OnChange handler, which then fires for this
// bitmap. Sources of other classes are left to the base class.
void TBitmap::Assign(const TPersistent* source) {
    auto* b = dynamic_cast<const TBitmap*>(source);
    if (!b) {
        TPersistent::Assign(source);
        return;
    }
    if (b == this) return;
    width_ = b->width_;
    height_ = b->height_;
    pixels_ = b->pixels_;
    transparent_ = b->transparent_;
    transparentMode_ = b->transparentMode_;
    transparentColor_ = b->transparentColor_;
    Changed();
}

void TBitmap::Changed() {
    OnChange(this);
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_) return;
    Resize(width, height);
    Changed();
}

// Changes the size without notifying and keeps the overlapping top left part. New area is white,
// as all its bytes are 0xFF.
void TBitmap::Resize(int width, int height) {
    if (width < 0 || height < 0)
        throw EInvalidGraphicOperation("Bitmap size " + std::to_string(width) + " x " +
                                       std::to_string(height) + " is negative");
    // The product is formed in 64 bits so it cannot wrap. The limit is 2^28 pixels, which 16384 x
    // 16384 just reaches.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > (1u << 28))
        throw EInvalidGraphicOperation("Bitmap size " + std::to_string(width) + " x " +
                                       std::to_string(height) + " is too large");
    std::vector<std::uint8_t> next(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0xFF);
    int w = std::min(width, width_), h = std::min(height, height_);
    // Rows are copied one by one because their length changes with the width, so the same row
    // starts at a different offset in each buffer.
    for (int y = 0; y < h; ++y)
        std::memcpy(&next[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3],
                    &pixels_[Offset(0, y)], static_cast<std::size_t>(w) * 3);
    pixels_ = std::move(next);
    // The size members change last, since the copy above still needs the old dimensions to find
    // the old rows.
    width_ = width;
    height_ = height;
}

// A position outside the image gives clNone instead of an error. Bytes are stored blue first,
// hence the reversed order for RGBColor.
TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    const std::uint8_t* p = &pixels_[Offset(x, y)];
    return RGBColor(p[2], p[1], p[0]);
}

// Positions outside are ignored. No change event is raised here, so a caller that needs one has to
// send it after its last pixel.
void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    TColor c = ColorToRGB(color);
    std::uint8_t* p = &pixels_[Offset(x, y)];
    p[0] = static_cast<std::uint8_t>(GetBValue(c));
    p[1] = static_cast<std::uint8_t>(GetGValue(c));
    p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

// The pointer covers one row of width times three bytes, with y counted from the top. It becomes
// invalid once the pixels are replaced, for instance by a new size, an assignment or a load.
const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= height_)
        throw EInvalidGraphicOperation("Scan line index out of range (" + std::to_string(y) + ")");
    return &pixels_[Offset(0, y)];
}

std::uint8_t* TBitmap::ScanLine(int y) {
    // Casting const away is allowed because this overload is only called on a bitmap that is not
    // const.
    return const_cast<std::uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(y));
}

// Unless a colour was fixed, the bottom left pixel decides, so the result can change when the
// image is drawn on.
TColor TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return transparentColor_;
    if (Empty()) return clDefault;
    return Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    // Choosing a colour also switches to fixed mode; otherwise the bottom left pixel would go on
    // deciding.
    transparentMode_ = tmFixed;
    Changed();
}

void TBitmap::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == transparentMode_) return;
    transparentMode_ = mode;
    Changed();
}

// Fills columns left to right - 1 and rows top to bottom - 1. On a bitmap 10 wide, left -2 and
// right 3 fill columns 0 to 2. If nothing is left after clipping, no change is reported.
void TBitmap::FillRect(int left, int top, int right, int bottom, TColor color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    TColor c = ColorToRGB(color);
    std::uint8_t b = static_cast<std::uint8_t>(GetBValue(c)),
                 g = static_cast<std::uint8_t>(GetGValue(c)),
                 r = static_cast<std::uint8_t>(GetRValue(c));
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = &pixels_[Offset(left, y)];
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
    Changed();
}

void TBitmap::CopyRect(int dstLeft, int dstTop, const TBitmap& src, int srcLeft, int srcTop,
                       int srcRight, int srcBottom) {
    srcRight = std::min(srcRight, src.width_);
    srcBottom = std::min(srcBottom, src.height_);
    // When the source starts outside its image, the destination moves by the same amount so the
    // rest keeps its place: srcLeft -2 with dstLeft 5 puts source column 0 at column 7.
    if (srcLeft < 0) {
        dstLeft -= srcLeft;
        srcLeft = 0;
    }
    if (srcTop < 0) {
        dstTop -= srcTop;
        srcTop = 0;
    }
    // Copying within one bitmap goes through a full copy, as overlapping areas would otherwise
    // read pixels already overwritten. The inner call sees two different objects, so it does not
    // recurse again, and it raises the change event.
    if (&src == this) {
        TBitmap copy;
        copy.Assign(src);
        CopyRect(dstLeft, dstTop, copy, srcLeft, srcTop, srcRight, srcBottom);
        return;
    }
    for (int sy = srcTop; sy < srcBottom; ++sy) {
        int dy = dstTop + (sy - srcTop);
        // The destination is clipped here, row by row and below pixel by pixel, so a partly
        // visible area still lands correctly.
        if (dy < 0 || dy >= height_) continue;
        for (int sx = srcLeft; sx < srcRight; ++sx) {
            int dx = dstLeft + (sx - srcLeft);
            if (dx < 0 || dx >= width_) continue;
            std::memcpy(&pixels_[Offset(dx, dy)], &src.pixels_[src.Offset(sx, sy)], 3);
        }
    }
    Changed();
}

void TBitmap::Draw(int x, int y, const TBitmap& src) {
    if (!src.transparent_) {
        CopyRect(x, y, src, 0, 0, src.width_, src.height_);
        return;
    }
    TColor t = ColorToRGB(src.TransparentColor());
    // Only the part that lands on this bitmap.
    const auto clip = [](std::int64_t v, std::int64_t hi) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi));
    };
    const int top = clip(-std::int64_t(y), src.height_),
              bottom = clip(std::int64_t(height_) - y, src.height_);
    const int left = clip(-std::int64_t(x), src.width_),
              right = clip(std::int64_t(width_) - x, src.width_);
    for (int sy = top; sy < bottom; ++sy)
        for (int sx = left; sx < right; ++sx) {
            const std::uint8_t* p = &src.pixels_[src.Offset(sx, sy)];
            if (RGBColor(p[2], p[1], p[0]) != t)
                std::memmove(&pixels_[Offset(x + sx, y + sy)], p, 3); // src may be this
        }
    Changed();
}

// ------------------------------------------------------------- BMP files

namespace {

// Reads four bytes, lowest first: 36 00 00 00 in hex gives 54. The casts through unsigned char
// keep bytes above 7F from being sign-extended. The caller must have checked that all four bytes
// exist.
std::uint32_t U32(std::string_view d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}
std::uint16_t U16(std::string_view d, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[at]) |
                                      static_cast<unsigned char>(d[at + 1]) << 8);
}

// Appends the lowest byte first, the order in which U32 reads.
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// Value of the bits of mask in v, scaled to 0..255.
int MaskedChannel(std::uint32_t v, std::uint32_t mask) {
    // Without this test a zero mask would keep the loop below running forever.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    std::uint32_t bits = (v >> shift) & mask;
    // After the shift, mask is also the channel's largest value. For mask 03E0 and v 0200 (hex)
    // the shift is 5, bits is 16 and mask 31, which gives 16 * 255 / 31 = 131.
    return static_cast<int>(bits * 255u / mask);
}

[[noreturn]] void Bad(const std::string& why) {
    throw EInvalidGraphic("Invalid bitmap: " + why);
}

} // namespace

// Decodes uncompressed BMP data of 1 to 32 bits per pixel, and 16 or 32 bits with channel masks.
// All sizes are checked against the data before the bytes are read, and a failure throws with this
// bitmap unchanged.
void TBitmap::LoadFromBytes(std::string_view d) {
    // 14 bytes of file header and the smallest info header of 12 must be there; the size is tested
    // first because the other conditions read bytes.
    if (d.size() < 14 + 12 || d[0] != 'B' || d[1] != 'M') Bad("not a BMP file");
    std::uint32_t dataOffset = U32(d, 10);
    std::uint32_t headerSize = U32(d, 14);
    // The sum is formed in 64 bits, so a header size near 2^32 cannot wrap around and pass.
    if (headerSize < 12 || 14ull + headerSize > d.size()) Bad("truncated header");
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, paletteCount = 0;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) { // the old core header
        width = U16(d, 18);
        height = static_cast<std::int16_t>(U16(d, 20));
        bpp = U16(d, 24);
        // Palette entries of this header have three bytes, without the fourth that the later
        // headers use.
        paletteEntry = 3;
    } else {
        if (headerSize < 40) Bad("unknown header size " + std::to_string(headerSize));
        width = static_cast<std::int32_t>(U32(d, 18));
        height = static_cast<std::int32_t>(U32(d, 22));
        bpp = U16(d, 28);
        compression = U32(d, 30);
        paletteCount = U32(d, 46);
    }
    // A negative height marks rows stored from top to bottom. The height is held in 64 bits, so
    // even the smallest 32-bit value can be negated.
    bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        Bad("size " + std::to_string(width) + " x " + std::to_string(height));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        Bad(std::to_string(bpp) + " bits per pixel");
    // 0 means uncompressed and 3 means that channel masks are given, which only makes sense for 16
    // and 32 bits.
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32)))
        Bad("compression " + std::to_string(compression) + " is not supported");

    std::uint32_t rMask = 0, gMask = 0, bMask = 0;
    std::size_t afterHeader = 14 + headerSize;
    if (compression == 3) {
        // Headers of 52 bytes or more contain the masks at byte 54 of the file; with a shorter
        // header they follow right behind it.
        std::size_t at = headerSize >= 52 ? 14 + 40 : afterHeader;
        if (at + 12 > d.size()) Bad("truncated bit fields");
        rMask = U32(d, at);
        gMask = U32(d, at + 4);
        bMask = U32(d, at + 8);
        if (headerSize < 52) afterHeader += 12;
    } else if (bpp == 16) {
        // Without masks, 16-bit pixels have five bits each for red, green and blue, and the top
        // bit is ignored.
        rMask = 0x7C00;
        gMask = 0x03E0;
        bMask = 0x001F;
    }

    std::vector<TColor> palette;
    if (bpp <= 8) {
        // A count of zero stands for the full palette, for example 16 colours at 4 bits.
        std::size_t count = paletteCount ? paletteCount : (1u << bpp);
        if (count > 256) Bad("palette of " + std::to_string(count) + " colours");
        if (afterHeader + count * paletteEntry > d.size()) Bad("truncated palette");
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = afterHeader + i * paletteEntry;
            palette.push_back(RGBColor(static_cast<unsigned char>(d[at + 2]),
                                       static_cast<unsigned char>(d[at + 1]),
                                       static_cast<unsigned char>(d[at])));
        }
    }

    // File rows are padded to a multiple of four bytes. A width of 5 at 24 bits is 120 bits: (120
    // + 31) / 32 = 4 words, or 16 bytes.
    std::size_t stride =
        ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
    // The offset is compared first, so the subtraction on the right cannot wrap below zero.
    if (dataOffset > d.size() || stride * static_cast<std::size_t>(height) > d.size() - dataOffset)
        Bad("truncated pixel data");

    TBitmap out;
    out.Resize(static_cast<int>(width), static_cast<int>(height));
    for (int row = 0; row < height; ++row) {
        std::string_view line =
            d.substr(dataOffset + static_cast<std::size_t>(row) * stride, stride);
        // Rows normally run from bottom to top in the file, so its first row becomes the last one
        // here.
        int y = topDown ? row : static_cast<int>(height) - 1 - row;
        for (int x = 0; x < width; ++x) {
            TColor c;
            if (bpp <= 8) {
                // Pixels are packed from the high bits down. At 4 bits, x = 1 starts at bit 4 of
                // byte 0, so the shift is 8 - 4 - 4 = 0 and the low half of the byte is taken.
                std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp);
                unsigned byte = static_cast<unsigned char>(line[bit / 8]);
                unsigned index =
                    (byte >> (8 - bpp - static_cast<int>(bit % 8))) & ((1u << bpp) - 1);
                // The palette may be shorter than the bit depth allows, so an index read from the
                // pixels can lie beyond it.
                if (index >= palette.size()) Bad("colour index " + std::to_string(index));
                c = palette[index];
            } else if (bpp == 16) {
                std::uint32_t v = U16(line, static_cast<std::size_t>(x) * 2);
                c = RGBColor(MaskedChannel(v, rMask), MaskedChannel(v, gMask),
                             MaskedChannel(v, bMask));
            } else if (bpp == 24) {
                std::size_t at = static_cast<std::size_t>(x) * 3;
                c = RGBColor(static_cast<unsigned char>(line[at + 2]),
                             static_cast<unsigned char>(line[at + 1]),
                             static_cast<unsigned char>(line[at]));
            } else {
                std::uint32_t v = U32(line, static_cast<std::size_t>(x) * 4);
                if (compression == 3)
                    c = RGBColor(MaskedChannel(v, rMask), MaskedChannel(v, gMask),
                                 MaskedChannel(v, bMask));
                else
                    c = RGBColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            }
            out.SetPixel(x, y, c);
        }
    }
    // Only the pixels change; the transparency settings stay.
    width_ = out.width_;
    height_ = out.height_;
    // Reached only after every row was decoded, so an exception in the loop discards the temporary
    // and nothing else.
    pixels_ = std::move(out.pixels_);
    Changed();
}

bool TBitmap::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    if (!SameText(name, "Data") || value.Kind != TFormValueKind::Binary) return false;
    std::string_view d = value.Text;
    if (d.size() >= 6 && d[0] != 'B' && d[4] == 'B' && d[5] == 'M') d.remove_prefix(4);
    LoadFromBytes(d);
    return true;
}

// Writes a 24-bit uncompressed BMP that LoadFromBytes can read back. The transparency settings are
// not part of the output.
std::string TBitmap::SaveToBytes() const {
    // Rounds the row up to a multiple of four bytes: width 5 needs 15 bytes and gets 16.
    std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) / 4 * 4;
    std::size_t dataSize = stride * static_cast<std::size_t>(height_);
    std::string s;
    s.reserve(54 + dataSize);
    s += "BM";
    // The 54 bytes are the 14 of the file header plus the 40 of the info header, and also the
    // offset where the pixels start.
    Put32(s, static_cast<std::uint32_t>(54 + dataSize));
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width_));
    // The height is written as a positive number, which tells readers that the rows run from
    // bottom to top, as the loop below writes them.
    Put32(s, static_cast<std::uint32_t>(height_));
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);
    Put32(s, static_cast<std::uint32_t>(dataSize));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    for (int y = height_ - 1; y >= 0; --y) {
        // Pixels in memory already have the file's blue, green, red order, so a row is appended as
        // it is and then filled up with zero bytes to the stride.
        s.append(reinterpret_cast<const char*>(&pixels_[Offset(0, y)]),
                 static_cast<std::size_t>(width_) * 3);
        s.append(stride - static_cast<std::size_t>(width_) * 3, '\0');
    }
    return s;
}

} // namespace kv
