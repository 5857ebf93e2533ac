// Controls: bounds and alignment, visibility, colours and fonts, hints, text,
// messages, mouse and keys (TControl); children, tab order, focus and window
// handles (TWinControl). Every visible change is forwarded to the control's
// peer when it has one (platform/widgetset/).
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/widgetset/ControlPeer.h"
#include "platform/widgetset/FormPeer.h"
#include "platform/widgetset/Widgetset.h"
#include <memory>
#include <vector>

namespace kv {

class TWinControl;
class TCustomForm;

using Word = std::uint16_t;

KV_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
KV_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
KV_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind>;
KV_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
        csDoubleClicks, csFixedWidth, csFixedHeight, csNoStdEvents)
using TControlStyle = TSet<TControlStyleItem>;
KV_ENUM(TControlStateItem, csLButtonDown, csClicked, csFocusing, csCreating, csAlignmentNeeded)
using TControlState = TSet<TControlStateItem>;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TKeyEvent = TEvent<TObject*, Word&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

class KV_EXPORT TControl : public TComponent {
    KV_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // This control as a windowed one, or nullptr: inserting, removing and
    // changing controls asks this often, and a dynamic_cast costs far more.
    virtual TWinControl* AsWinControl() noexcept { return nullptr; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    // Headless controls have no frame: the client area is the whole control.
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int v);
    void SetClientHeight(int v);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a) { anchors_ = a; }
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool v) { autoSize_ = v; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are all parents (a form: visible itself).
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    TFont* Font() const { return font_.get(); }
    void SetFont(const TFont* f) { font_->Assign(f); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& h);
    // ShowHint follows the parent's while ParentShowHint is on.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v);

    // Caption and Text are the same window text; classes publish one of them.
    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& s);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& s) { SetText(s); }
    std::string Text() const { return GetText(); }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    // A TPopupMenu (kept as a component so that menus can live in their own unit).
    TComponent* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TComponent* menu);

    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle s) { controlStyle_ = s; }
    TControlState ControlState() const { return controlState_; }
    void SetControlState(TControlState s) { controlState_ = s; }

    // Sends a message to the control at once and returns its result.
    std::intptr_t Perform(std::uint32_t msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);
    virtual void WndProc(TMessage& m);
    // What the window does with a message nobody handled: nothing by default.
    virtual void DefaultHandler(TMessage& m) {}

    // The user clicked (OnClick); buttons also set their form's modal result.
    virtual void Click();
    virtual void DblClick();
    // Enter or Esc pressed somewhere on the form (default and cancel buttons
    // take them); true when this control acted on the key.
    virtual bool HandleDialogKey(Word key, TShiftState shift) { return false; }

    bool MouseCapture() const;
    void SetMouseCapture(bool v);

    virtual void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint() { Invalidate(); }
    void Update() {}

    // Expires when the control is destroyed: lets input code stop when a
    // handler freed the control it was called for.
    std::weak_ptr<void> LifeToken() const { return life_; }

    TControlPeer* Peer() const { return peer_.get(); }
    template <class P> P* PeerAs() const { return dynamic_cast<P*>(peer_.get()); }
    // Asks the widgetset for a peer (for this control and, windowed, its
    // children) and replays all properties to it; nothing when there is none.
    virtual void CreatePeers();
    void DestroyPeer();

    void Loaded() override;
    void Notification(TComponent* c, TOperation op) override;
    // A control nested in a windowed control of a description takes it as parent.
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

protected:
    // Hands every visible property to a new peer; descendants add theirs after
    // calling the inherited one.
    virtual void ReplayToPeer(TControlPeer& peer);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void Resize();
    virtual void TextChanged() {}
    virtual void VisibleChanged();
    virtual void EnabledChanged();
    virtual void FontChanged();
    void NameChanging(const std::string& oldName, const std::string& newName) override;
    // Parent's font, colour or hint switch changed.
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    virtual void ParentShowHintChanged();
    void RequestAlign();

private:
    friend class TWinControl;
    friend class TCustomForm;
    void HandleMouse(TMessage& m);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_{akLeft, akTop};
    bool autoSize_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool takingParentFont_ = false;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    std::string text_;
    TCursor cursor_ = crDefault;
    int helpContext_ = 0;
    TComponent* popupMenu_ = nullptr;
    TControlStyle controlStyle_{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState controlState_;
    std::unique_ptr<TControlPeer> peer_;
    std::shared_ptr<void> life_;
};

class KV_EXPORT TWinControl : public TControl {
    KV_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    TWinControl* AsWinControl() noexcept override { return this; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    const std::vector<TControl*>& ControlList() const { return controls_; }
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    // True for this control itself and every control inside it.
    bool ContainsControl(const TControl* c) const;

    // Position among the parent's windowed children in tab order; -1 without a parent.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    // The three-dimensional look: kept for descriptions, drawn by the widgetset's style.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v) { ctl3D_ = v; }
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool v) { parentCtl3D_ = v; }
    // All windowed controls inside this one in tab order, depth first.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The control after (or before) cur in tab order that can take the focus,
    // wrapping around; nullptr when there is none.
    TWinControl* FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* cur, bool goForward, bool checkTabStop);

    // The window handle, made on first use; messages posted to it reach this control.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    void HandleNeeded() { Handle(); }
    HWND ParentWindow() const { return parentWindow_; }
    virtual void SetParentWindow(HWND h) { parentWindow_ = h; }

    // Enabled and visible up to the form.
    virtual bool CanFocus() const;
    // Raises EInvalidOperation when the control cannot take the focus.
    virtual void SetFocus();
    bool Focused() const;

    // User input as a window receives it: a key goes down (dialog keys such as
    // Tab and Esc act first), then the character it makes, then the key goes up.
    void KeyInput(Word key, TShiftState shift = {});
    // A typed character (a Unicode code point).
    void CharInput(char32_t ch);

    void WndProc(TMessage& m) override;
    void CreatePeers() override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

    // Lays out the aligned children again (after loading or a change).
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

protected:
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(Word& key, TShiftState shift);
    // True when the control handles this key itself instead of the form's
    // dialog handling (a memo wants Enter, a grid wants Tab ...).
    virtual bool WantsKey(Word key, TShiftState shift) const { return false; }
    virtual void AlignControls();
    void ReplayToPeer(TControlPeer& peer) override;
    void FontChanged() override;

private:
    friend class TControl;
    friend class TCustomForm;
    void HandleKeyDown(TMessage& m);
    void HandleChar(TMessage& m);
    void HandleKeyUp(TMessage& m);
    void AnchorChildren(int oldWidth, int oldHeight);
    void SortTabListAfterLoading();

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    int tabOrderRequest_ = -1;
    bool tabStop_ = false;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    HWND handle_ = 0;
    HWND parentWindow_ = 0;
    int alignDisabled_ = 0;
    bool aligning_ = false;
};

// A control without a window of its own (labels, speed buttons).
class KV_EXPORT TGraphicControl : public TControl {
    KV_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
};

// A windowed control that paints itself (panels, grids).
class KV_EXPORT TCustomControl : public TWinControl {
    KV_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
};

// The form a control lies on; nullptr when it is on none.
KV_EXPORT TCustomForm* GetParentForm(const TControl* c);

// The control that holds the mouse capture, if any.
KV_EXPORT TControl* GetCaptureControl();
void SetCaptureControl(TControl* c);

// The windowed control of a handle; nullptr when the handle is unknown or gone.
KV_EXPORT TWinControl* FindControl(HWND handle);

} // namespace kv
