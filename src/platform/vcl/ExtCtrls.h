// Panels, splitters and the timer.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Controls.h"
#include "platform/widgetset/DisplayPeers.h"
#include <cstdint>
#include <functional>
#include <memory>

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

class TTimerPeer;

// Calls OnTimer every Interval milliseconds while Enabled, on the UI thread
// only: from the widgetset's loop when the widgetset gives it a peer, else
// from the application's message loop (ProcessMessages, the modal loop),
// whenever that runs past the due time. A tick that comes while OnTimer is
// still running (a long handler, a modal box in it) is dropped, not stacked;
// missed ticks are not made up. A freed timer never ticks again.
class KV_EXPORT TTimer : public TComponent {
    KV_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // 0 stops the timer; negative values are refused.
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    // Enabled with an interval, and not being read from a description.
    bool Running() const { return enabled_ && interval_ > 0 && !IsLoading(); }

    TNotifyEvent OnTimer;

    // One tick: OnTimer unless it is already running; an error in it goes to
    // Application->HandleException. For the timer's peer and the message loop.
    void Tick();

protected:
    void Loaded() override;

private:
    void Restart();

    bool enabled_ = true;
    int interval_ = 1000;
    bool ticking_ = false;
    std::uint64_t serial_ = 0; // the timer's entry in the headless queue
    std::unique_ptr<TTimerPeer> peer_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

// The milliseconds the headless timers count by: a steady clock, or for
// tests a clock of their own (an empty function restores the steady one).
KV_EXPORT std::int64_t TimerClock();
KV_EXPORT void SetTimerClock(std::function<std::int64_t()> nowMs);
// Ticks every headless timer that is due; ProcessMessages calls it.
KV_EXPORT void FireDueTimers();
// Milliseconds until the next headless timer of this thread is due (0 when
// one is due now), -1 when none runs: how long an idle headless loop may sleep.
KV_EXPORT int NextTimerDue();

} // namespace kv
