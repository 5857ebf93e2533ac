// Menus: items in a tree under a main menu or a popup menu. Headless, a
// popup shown at a point is recorded, and a popup responder (installed by a
// test or a widgetset) may click one of its items, as a user would.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include <functional>

namespace kv {

class TMenu;
class TPopupMenu;

// Shortcuts: the key code with these bits for Shift, Ctrl and Alt.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
KV_EXPORT TShortCut ShortCut(Word key, TShiftState shift);

class KV_EXPORT TMenuItem : public TComponent {
    KV_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    // Sub-items go with their item, whoever owns them.
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c) { caption_ = c; }
    // A radio item that gets checked unchecks the radio items of the same
    // group index under the same parent.
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v) { radioItem_ = v; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& h) { hint_ = h; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut s) { shortCut_ = s; }
    bool IsLine() const { return caption_ == "-"; }

    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside 0..Count-1 raises EMenuError.
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Delete(int index);
    void Remove(TMenuItem* item);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
    void SetMenuIndex(int index);
    // The sub-item of that caption ("&" ignored), nullptr when none.
    TMenuItem* Find(std::string_view caption) const;
    // The menu this item belongs to, if any.
    TMenu* GetParentMenu() const;

    // OnClick when the item is enabled.
    virtual void Click();
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;

private:
    friend class TMenu;
    std::string caption_, hint_;
    bool checked_ = false, radioItem_ = false, enabled_ = true, visible_ = true, default_ = false;
    int groupIndex_ = 0, imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr; // set on the root item of a menu
    std::vector<TMenuItem*> items_;
};

KV_EXCEPTION_CLASS(EMenuError, Exception);

class KV_EXPORT TMenu : public TComponent {
    KV_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    TMenuItem* Items() const { return items_; }
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* il);
    // Drawn by the program (with the screen's menu font).
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool v) { ownerDraw_ = v; }
    // The item anywhere in the menu whose shortcut this is; nullptr when none.
    TMenuItem* FindShortCut(TShortCut s) const;
    // Clicks the item of the shortcut; false when there is none.
    bool IsShortCut(Word key, TShiftState shift);

    void Notification(TComponent* c, TOperation op) override;

private:
    TMenuItem* items_;
    TCustomImageList* images_ = nullptr;
    bool ownerDraw_ = false;
};

class KV_EXPORT TMainMenu : public TMenu {
    KV_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* owner);
};

KV_ENUM(TPopupAlignment, paLeft, paRight, paCenter)

// Answers a popup: may click one of its items (menu.Items()->Items(i)->Click()).
using TPopupResponder = std::function<void(TPopupMenu& menu, int x, int y)>;
KV_EXPORT TPopupResponder SetPopupResponder(TPopupResponder responder);

struct KV_EXPORT TPopupRecord {
    std::string Menu; // the popup menu's name
    int X = 0, Y = 0;
    std::vector<std::string> Items; // captions of the visible items
};
KV_EXPORT const std::vector<TPopupRecord>& PopupLog();
KV_EXPORT void ClearPopupLog();

class KV_EXPORT TPopupMenu : public TMenu {
    KV_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* owner);

    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment a) { alignment_ = a; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    // The control the menu was last shown for.
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }

    // Shows the menu at a screen point: OnPopup, then the responder (headless:
    // recorded only).
    virtual void Popup(int x, int y);

    TNotifyEvent OnPopup;

private:
    TPopupAlignment alignment_ = paLeft;
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
};

} // namespace kv
