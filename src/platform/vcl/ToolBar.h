// Tool bars and their buttons. Buttons are placed left to right in the
// order they were added; a check button stays down, grouped check buttons
// work as one; a button with a drop-down menu shows it under itself.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Menus.h"

namespace kv {

class TToolBar;

KV_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class KV_EXPORT TToolButton : public TGraphicControl {
    KV_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle s);
    TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* m);
    bool Down() const { return down_; }
    void SetDown(bool v);
    // Grouped check buttons next to each other work as one.
    bool Grouped() const { return grouped_; }
    void SetGrouped(bool v) { grouped_ = v; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool Indeterminate() const { return indeterminate_; }
    void SetIndeterminate(bool v) { indeterminate_ = v; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool v) { wrap_ = v; }
    TToolBar* ToolBar() const;
    int Index() const;

    // The user's click: a check button goes down or up, then OnClick.
    void Click() override;
    // The user's click on the drop-down arrow (or on a plain button with a
    // menu): the menu pops up below the button.
    void ClickArrow();
    void SetParent(TWinControl* parent) override;
    void Notification(TComponent* c, TOperation op) override;

private:
    int imageIndex_ = -1;
    TToolButtonStyle style_ = tbsButton;
    TPopupMenu* dropdownMenu_ = nullptr;
    bool down_ = false, grouped_ = false, allowAllUp_ = false, indeterminate_ = false,
         wrap_ = false;
};

class KV_EXPORT TToolBar : public TWinControl {
    KV_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* owner);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // An index outside 0..ButtonCount-1 raises EListError.
    TToolButton* Buttons(int index) const;
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int w);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int h);
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v) { showCaptions_ = v; }
    bool List() const { return list_; }
    void SetList(bool v) { list_ = v; }
    bool Wrapable() const { return wrapable_; }
    void SetWrapable(bool v) { wrapable_ = v; }
    int Indent() const { return indent_; }
    void SetIndent(int v);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* il);
    TCustomImageList* HotImages() const { return hotImages_; }
    void SetHotImages(TCustomImageList* il);
    TCustomImageList* DisabledImages() const { return disabledImages_; }
    void SetDisabledImages(TCustomImageList* il);

    void Loaded() override;
    void Notification(TComponent* c, TOperation op) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* b);
    void RemoveButton(TToolButton* b);
    void ArrangeButtons();
    void SetImageList(TCustomImageList*& slot, TCustomImageList* il);

    std::vector<TToolButton*> buttons_;
    int buttonWidth_ = 23, buttonHeight_ = 22, indent_ = 0;
    bool flat_ = false, showCaptions_ = false, list_ = false, wrapable_ = true;
    TCustomImageList* images_ = nullptr;
    TCustomImageList* hotImages_ = nullptr;
    TCustomImageList* disabledImages_ = nullptr;
};

// The screen position of a point of a control, through its parents and the
// form's own position.
KV_EXPORT void ControlToScreen(const TControl* c, int& x, int& y);

} // namespace kv
