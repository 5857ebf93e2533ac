// Image lists: images of one size for tool bars, list views and menus. A
// wider bitmap added becomes several images side by side.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Bitmap.h"

namespace kv {

class KV_EXPORT TCustomImageList : public TComponent {
    KV_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* owner);
    ~TCustomImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size clears the list, as the original did. Sizes below 1 raise.
    void SetWidth(int w) { SetSize(w, height_); }
    void SetHeight(int h) { SetSize(width_, h); }
    void SetSize(int width, int height);
    bool Masked() const { return masked_; }
    void SetMasked(bool v) { masked_ = v; }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor c) { bkColor_ = c; }
    bool ShareImages() const { return shareImages_; }
    void SetShareImages(bool v) { shareImages_ = v; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Index of the first image added; -1 for an empty bitmap.
    int Add(const TBitmap& image);
    // As Add, the pixels of maskColor becoming transparent.
    int AddMasked(const TBitmap& image, TColor maskColor);
    void Delete(int index);
    void Clear();
    void Replace(int index, const TBitmap& image);

    // An index outside 0..Count-1 raises EInvalidGraphicOperation.
    const TBitmap& Image(int index) const;
    void GetBitmap(int index, TBitmap& target) const { target.Assign(Image(index)); }
    // Draws image index onto target; a disabled image is drawn in the grey
    // of disabled text where it has ink.
    void Draw(TBitmap& target, int x, int y, int index, bool enabled = true) const;

    // "Bitmap" of a form description: a BMP strip of images.
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;

    TNotifyEvent OnChange;

private:
    void CheckIndex(int index) const;
    std::unique_ptr<TBitmap> Cut(const TBitmap& image, int part) const;
    void Changed() { OnChange(this); }

    int width_ = 16, height_ = 16;
    bool masked_ = true;
    TColor bkColor_ = clNone;
    bool shareImages_ = false;
    std::vector<std::unique_ptr<TBitmap>> images_;
};

class KV_EXPORT TImageList : public TCustomImageList {
    KV_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(TComponent* owner);
};

} // namespace kv
