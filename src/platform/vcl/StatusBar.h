// Status bars: a row of text panels, or one simple text.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/DisplayPeers.h"

namespace kv {

class TStatusBar;

KV_ENUM(TStatusPanelStyle, psText, psOwnerDraw)
KV_ENUM(TStatusPanelBevel, pbNone, pbLowered, pbRaised)

class KV_EXPORT TStatusPanel : public TCollectionItem {
    KV_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* collection);

    const std::string& Text() const { return text_; }
    void SetText(const std::string& t);
    int Width() const { return width_; }
    void SetWidth(int w);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel b);
    TStatusPanelStyle Style() const { return style_; }
    void SetStyle(TStatusPanelStyle s);
    // The panel's text doubles as its display name, so a panel without text has an empty one.
    std::string DisplayName() const override { return text_; }

private:
    std::string text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
    TStatusPanelStyle style_ = psText;
};

// The bar's panels as a typed collection. It keeps the bar so that its Update override can reach
// PanelsChanged, which is private to the bar and open to this class as a friend.
class KV_EXPORT TStatusPanels : public TOwnedCollection<TStatusPanel> {
public:
    explicit TStatusPanels(TStatusBar* owner);

protected:
    void Update(TCollectionItem* item) override;

private:
    // Not owned: the bar owns this collection through panels_, so the pointer must not be deleted
    // here.
    TStatusBar* owner_;
};

class KV_EXPORT TStatusBar : public TWinControl {
    KV_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* owner);

    TStatusPanels* Panels() const { return panels_.get(); }
    // Copies into the bar's own collection through Assign. The bar does not take over p, and a
    // pointer got earlier from Panels() still names the bar's collection.
    void SetPanels(const TStatusPanels* p) { panels_->Assign(p); }
    TStatusPanel* Panel(int index) const { return panels_->Items(index); }
    // One text over the whole bar instead of the panels.
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool v);
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& t);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool v) { sizeGrip_ = v; }

private:
    friend class TStatusPanels;
    void PanelsChanged();

    std::unique_ptr<TStatusPanels> panels_;
    // Chooses between the panels and simpleText_. Both are stored side by side, so neither has to
    // be given up for the other.
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};

} // namespace kv
