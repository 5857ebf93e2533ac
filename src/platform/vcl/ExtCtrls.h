// Panels and splitters.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/DisplayPeers.h"

namespace kv {

class KV_EXPORT TCustomPanel : public TCustomControl {
    KV_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel b);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel b);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int w) { borderWidth_ = w < 0 ? 0 : w; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }

protected:
    void ReplayToPeer(TControlPeer& peer) override;

private:
    void BevelsChanged();

    TAlignment alignment_ = taCenter;
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TFormBorderStyle borderStyle_ = bsNone;
    bool fullRepaint_ = true;
};

class KV_EXPORT TPanel : public TCustomPanel {
    KV_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* owner);
};

KV_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern)

// Resizes the control aligned next to it on the same side when dragged.
class KV_EXPORT TSplitter : public TGraphicControl {
    KV_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* owner);

    bool Beveled() const { return beveled_; }
    void SetBeveled(bool v) { beveled_ = v; }
    int MinSize() const { return minSize_; }
    void SetMinSize(int v) { minSize_ = v < 1 ? 1 : v; }
    TResizeStyle ResizeStyle() const { return resizeStyle_; }
    void SetResizeStyle(TResizeStyle s) { resizeStyle_ = s; }
    bool AutoSnap() const { return autoSnap_; }
    void SetAutoSnap(bool v) { autoSnap_ = v; }

    // The control the splitter resizes: the visible sibling with the same
    // alignment that touches it; nullptr when there is none.
    TControl* ResizedControl() const;
    // A drag by delta pixels (towards the right or bottom when positive);
    // the control keeps at least MinSize. Raises OnCanResize, then OnMoved.
    void DragBy(int delta);

    TEvent<TObject*, int&, bool&> OnCanResize;
    TNotifyEvent OnMoved;

private:
    bool beveled_ = false;
    int minSize_ = 30;
    TResizeStyle resizeStyle_ = rsPattern;
    bool autoSnap_ = true;
};

} // namespace kv
