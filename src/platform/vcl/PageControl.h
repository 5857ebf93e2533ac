// Page controls and their pages. Only the active page is visible; pages
// whose tab is hidden are skipped when moving from page to page. Changes
// made by code raise no events; a tab chosen by the user and SelectNextPage
// ask OnChanging (which may refuse) and then raise OnChange.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/widgetset/TabPeers.h"

namespace kv {

class TPageControl;

KV_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
KV_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

using TTabChangingEvent = TEvent<TObject*, bool&>;

class KV_EXPORT TTabSheet : public TWinControl {
    KV_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    // Also placing the page inside the page control.
    void SetPageControl(TPageControl* pc);
    void SetParent(TWinControl* parent) override;
    // Position among all pages; setting it moves the page.
    int PageIndex() const;
    void SetPageIndex(int index);
    // Position among the visible tabs; -1 while the tab is hidden.
    int TabIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i);
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool v) { highlighted_ = v; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void TextChanged() override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
    bool highlighted_ = false;
};

class KV_EXPORT TPageControl : public TWinControl {
    KV_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // An index outside 0..PageCount-1 raises EListError.
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return active_; }
    // A page of another page control raises EInvalidOperation. When the
    // focus is on the page left, it moves to the page first; a handler that
    // keeps it there (a failed field check) keeps the page too.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return active_ ? active_->PageIndex() : -1; }
    void SetActivePageIndex(int index);
    // The active page's position among the visible tabs, -1 when none.
    int TabIndex() const { return active_ ? active_->TabIndex() : -1; }
    void SetTabIndex(int index);
    // The page shown on visible tab tabIndex; nullptr when there is none.
    TTabSheet* TabPage(int tabIndex) const;
    int TabCount() const;

    // The page after (or before) cur, wrapping around, skipping pages whose
    // tab is hidden when checkTabVisible; cur itself when it is the only
    // one; nullptr when no page qualifies.
    TTabSheet* FindNextPage(TTabSheet* cur, bool goForward, bool checkTabVisible = true) const;
    void SelectNextPage(bool goForward, bool checkTabVisible = true);
    // The user chose the tab at tabIndex.
    void ClickTab(int tabIndex);

    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* il);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v) { multiLine_ = v; }
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition p) { tabPosition_ = p; }
    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle s) { style_ = s; }
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool v) { ownerDraw_ = v; }
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool v) { hotTrack_ = v; }
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int h) { tabHeight_ = h; }
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int w) { tabWidth_ = w; }

    void Loaded() override;
    void Notification(TComponent* c, TOperation op) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    virtual bool CanChange();
    virtual void Change();
    void ReplayToPeer(TControlPeer& peer) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void TabsChanged();
    // Switches pages without asking; false when the focus could not leave.
    bool ShowPage(TTabSheet* page);

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    TCustomImageList* images_ = nullptr;
    bool multiLine_ = false;
    TTabPosition tabPosition_ = tpTop;
    TTabStyle style_ = tsTabs;
    bool ownerDraw_ = false;
    bool hotTrack_ = false;
    int tabHeight_ = 0;
    int tabWidth_ = 0;
};

} // namespace kv
