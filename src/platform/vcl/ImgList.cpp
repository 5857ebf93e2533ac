#include "platform/vcl/ImgList.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"

namespace kv {

KV_IMPLEMENT_CLASS(TCustomImageList, {})
KV_IMPLEMENT_CLASS(TImageList, {
    r.Integer("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, &ColorIdents());
    r.Integer("Height", &TImageList::Height, &TImageList::SetHeight);
    r.Bool("Masked", &TImageList::Masked, &TImageList::SetMasked);
    r.Bool("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages);
    r.Integer("Width", &TImageList::Width, &TImageList::SetWidth);
    r.Event("OnChange", &TImageList::OnChange);
})

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw EInvalidGraphicOperation("Image list size " + std::to_string(width) + " x " +
                                       std::to_string(height) + " is not valid");
    // Setting the size already in force returns here, so it neither clears the images nor raises
    // OnChange.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    images_.clear();
    Changed();
}

void TCustomImageList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidGraphicOperation("Image list index out of bounds (" + std::to_string(index) +
                                       ")");
}

std::unique_ptr<TBitmap> TCustomImageList::Cut(const TBitmap& image, int part) const {
    TColor fill = image.TransparentColor() == clDefault ? clWhite : image.TransparentColor();
    auto one = std::make_unique<TBitmap>(width_, height_, fill);
    // Part k covers the columns from k * width_ up to the next cell: with width 16, part 2 is
    // columns 32 to 47. Only the top height_ rows are taken.
    one->CopyRect(0, 0, image, part * width_, 0, (part + 1) * width_, height_);
    one->SetTransparent(image.Transparent());
    if (image.TransparentMode() == tmFixed) one->SetTransparentColor(image.TransparentColor());
    return one;
}

int TCustomImageList::Add(const TBitmap& image) {
    if (image.Empty()) return -1;
    int first = Count();
    // The division drops an incomplete last cell: 40 pixels at width 16 give 2 images and the last
    // 8 columns are left out. A bitmap narrower than one cell still gives one image.
    int parts = std::max(1, image.Width() / width_);
    for (int k = 0; k < parts; ++k)
        images_.push_back(Cut(image, k));
    Changed();
    return first;
}

int TCustomImageList::AddMasked(const TBitmap& image, TColor maskColor) {
    if (image.Empty()) return -1;
    int first = Count();
    int parts = std::max(1, image.Width() / width_);
    for (int k = 0; k < parts; ++k) {
        auto one = Cut(image, k);
        // The mask colour replaces whatever transparent colour Cut carried over from the source.
        one->SetTransparentColor(maskColor);
        one->SetTransparent(true);
        images_.push_back(std::move(one));
    }
    Changed();
    return first;
}

void TCustomImageList::Delete(int index) {
    CheckIndex(index);
    images_.erase(images_.begin() + index);
    Changed();
}

void TCustomImageList::Clear() {
    if (images_.empty()) return;
    images_.clear();
    Changed();
}

void TCustomImageList::Replace(int index, const TBitmap& image) {
    CheckIndex(index);
    // Only the first cell of a wider bitmap is used. Cut finishes before the old image is
    // destroyed, so image may be the very entry being replaced.
    images_[static_cast<std::size_t>(index)] = Cut(image, 0);
    Changed();
}

// The reference lasts until that image is deleted or replaced or the list is cleared, which a size
// change does too. Adding images leaves it valid, as the list holds pointers.
const TBitmap& TCustomImageList::Image(int index) const {
    CheckIndex(index);
    return *images_[static_cast<std::size_t>(index)];
}

void TCustomImageList::Draw(TBitmap& target, int x, int y, int index, bool enabled) const {
    const TBitmap& img = Image(index);
    if (enabled) {
        target.Draw(x, y, img);
        return;
    }
    // An opaque image has no colour to skip, so clNone stands in as a value that is no pixel
    // colour.
    TColor t = img.Transparent() ? ColorToRGB(img.TransparentColor()) : clNone;
    TColor grey = ColorToRGB(clGrayText);
    for (int sy = 0; sy < img.Height(); ++sy)
        for (int sx = 0; sx < img.Width(); ++sx)
            if (img.Pixel(sx, sy) != t) target.SetPixel(x + sx, y + sy, grey);
    target.Changed();
}

bool TCustomImageList::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    if (!SameText(name, "Bitmap") || value.Kind != TFormValueKind::Binary)
        return TComponent::ReadDefinedProperty(name, value);
    TBitmap strip;
    strip.LoadFromBytes(value.Text);
    if (masked_)
        AddMasked(strip, strip.TransparentColor());
    else
        Add(strip);
    return true;
}

TImageList::TImageList(TComponent* owner) : TCustomImageList(owner) {}

} // namespace kv
