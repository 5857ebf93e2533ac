// Forms, the application (message queue, modal loop, hints, error handler) and
// the screen (fonts, cursor, forms). The global Application and Screen exist
// from library load on and are never destroyed.
#pragma once
#include "kelm44/Export.h"
#include <set>
#include <string>
#include <string_view>
#include "platform/vcl/Controls.h"
#include <deque>
#include <exception>
#include <unordered_map>

namespace kv {

KV_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
        poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
KV_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
KV_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
KV_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsActivated)
using TFormState = TSet<TFormStateItem>;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class KV_EXPORT TCustomForm : public TWinControl {
    KV_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    // Reads the descriptions of the class chain, then runs OnCreate.
    void AfterConstruction() override;
    // Runs OnDestroy while every component still exists.
    void BeforeDestruction() override;

    TPosition Position() const { return position_; }
    void SetPosition(TPosition p) { position_ = p; }
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons b);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle b);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle s) { formStyle_ = s; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool v) { keyPreview_ = v; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState s);
    bool Scaled() const { return scaled_; }
    void SetScaled(bool v) { scaled_ = v; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
    int TextHeight() const { return textHeight_; }
    void SetTextHeight(int v) { textHeight_ = v; }
    bool OldCreateOrder() const { return oldCreateOrder_; }
    void SetOldCreateOrder(bool v) { oldCreateOrder_ = v; }
    void SetParentWindow(HWND h) override;
    // A TMainMenu (kept as a component so that menus can live in their own unit).
    TComponent* Menu() const { return menu_; }
    void SetMenu(TComponent* menu);

    // The control that has (or gets, when the form is activated) the focus.
    TWinControl* ActiveControl() const { return activeControl_; }
    // Raises EInvalidOperation for a control of another form or one that cannot take the focus.
    void SetActiveControl(TWinControl* c);
    void FocusControl(TWinControl* c);
    // Moves the focus inside the form: OnExit of the controls left (innermost
    // first), OnEnter of the controls entered (outermost first), then the
    // form's focus-changed notification. False when a handler moved the focus elsewhere.
    bool SetFocusedControl(TWinControl* c);
    // A control that goes away or can no longer be focused gives the focus up.
    void DefocusControl(TWinControl* c, bool removing);
    bool Active() const { return active_; }

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    TFormState FormState() const { return formState_; }

    void SetVisible(bool v) override;
    bool Showing() const override { return Visible(); }
    void Show();
    virtual int ShowModal();
    // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimise or nothing.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages queued before have been handled.
    void Release();
    void SetFocus() override;
    bool CanFocus() const override { return Visible() && Enabled(); }
    void BringToFront() override;

    void WndProc(TMessage& m) override;
    void Notification(TComponent* c, TOperation op) override;
    void Loaded() override;

    // True the first time a failure of this kind is reported on this form: a fault that
    // every control of a form meets (a missing library) is told to the user once.
    bool FirstReport(std::string_view kind) { return reported_.insert(std::string(kind)).second; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void Activate();
    virtual void Deactivate();
    // Tab, Enter and Esc before the focused control sees them; true when handled.
    virtual bool DialogKey(Word key, TShiftState shift);
    // How a modal form is answered headless when no responder is installed:
    // its cancel button, else closing it (modal result mrCancel).
    virtual void DefaultModalAnswer();
    void ReplayToPeer(TControlPeer& peer) override;

private:
    friend class TApplication;
    friend class TScreen;
    friend class TWinControl;
    void SetActive(bool v);
    void SetWindowFocus();
    void CloseModal();
    void PlaceOnShow();

    TPosition position_ = poDesigned;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    bool keyPreview_ = false;
    TWindowState windowState_ = wsNormal;
    bool scaled_ = true;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool oldCreateOrder_ = false;
    TWinControl* activeControl_ = nullptr;
    TWinControl* focusedControl_ = nullptr;
    bool active_ = false;
    TModalResult modalResult_ = mrNone;
    TFormState formState_;
    bool destroyDone_ = false;
    bool placed_ = false;
    std::set<std::string> reported_;
    TComponent* menu_ = nullptr;
};

class KV_EXPORT TForm : public TCustomForm {
    KV_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner);
};

// ---- the application -----------------------------------------------------------

struct KV_EXPORT TMsg {
    HWND hwnd = 0;
    std::uint32_t message = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using TExceptionEvent = TEvent<TObject*, const std::exception&>;
using TMessageEvent = TEvent<TMsg&, bool&>;

class KV_EXPORT TApplication : public TComponent {
    KV_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    HWND Handle() const { return handle_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& t) { title_ = t; }
    TCustomForm* MainForm() const { return mainForm_; }
    void SetMainForm(TCustomForm* f) { mainForm_ = f; }
    template <class T> void CreateForm(T*& ref) {
        ref = New<T>(this);
        if (!mainForm_) mainForm_ = ref;
    }

    // Queues a message for a window; false for a handle that is unknown.
    bool PostMessage(HWND h, std::uint32_t msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);
    // Delivers at once and returns the result; 0 for a handle that is unknown.
    std::intptr_t SendMessage(HWND h, std::uint32_t msg, std::intptr_t wparam = 0,
                              std::intptr_t lparam = 0);
    // Handles queued messages until none is left, then ticks the timers
    // without a peer that are due (FireDueTimers). A message for a window
    // destroyed meanwhile is dropped; an error in a handler goes to HandleException.
    void ProcessMessages();
    // Handles one queued message; false when the queue was empty.
    bool ProcessMessage();
    std::size_t QueuedMessages() const { return queue_.size(); }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    int HintPause() const { return hintPause_; }
    void SetHintPause(int ms);
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int ms);
    int HintShortPause() const { return hintShortPause_; }
    void SetHintShortPause(int ms);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor c);
    void CancelHint() {}

    // For the exception being handled: OnException when set, else ShowException.
    void HandleException(TObject* sender);
    // The error box with the exception's message (an EAbort shows nothing).
    void ShowException(const std::exception& e);
    // The simple message box: flags as the original's MB_ values; the answer as IDOK ...
    int MessageBox(const std::string& text, const std::string& caption, int flags = 0);

    int ModalLevel() const { return modalLevel_; }
    void BringToFront();
    void Minimize();
    void Restore();
    TCustomForm* ActiveForm() const;

    // Handles of windowed controls.
    HWND AllocateHandle(TWinControl* c);
    void ReleaseHandle(HWND h);
    TWinControl* FindControl(HWND h) const;

    TExceptionEvent OnException;
    // Every queued message first; setting Handled drops it.
    TMessageEvent OnMessage;

private:
    friend class TCustomForm;
    void RunModalLoop(TCustomForm& form);
    void Dispatch(const TMsg& m);

    HWND nextHandle_ = 0x1000;
    HWND handle_;
    std::string title_;
    TCustomForm* mainForm_ = nullptr;
    std::deque<TMsg> queue_;
    std::unordered_map<HWND, TWinControl*> handles_;
    bool terminated_ = false;
    int hintPause_ = 500, hintHidePause_ = 2500, hintShortPause_ = 50;
    bool showHint_ = true;
    TColor hintColor_ = clInfoBk;
    int modalLevel_ = 0;
};

// Answers of the simple message box and its flags (the original's numbers).
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
              MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
              MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
              MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;

// ---- the screen ----------------------------------------------------------------

class KV_EXPORT TScreen : public TComponent {
    KV_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* owner);

    TFont* IconFont() const { return iconFont_.get(); }
    TFont* HintFont() const { return hintFont_.get(); }
    TFont* MenuFont() const { return menuFont_.get(); }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    int Width() const { return 1024; }
    int Height() const { return 768; }
    int PixelsPerInch() const { return 96; }

    // Forms in the order of their last activation, most recent first.
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;
    TCustomForm* ActiveForm() const { return activeForm_; }
    TWinControl* ActiveControl() const;

    TNotifyEvent OnActiveFormChange;

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* f);
    void RemoveForm(TCustomForm* f);
    void FormActivated(TCustomForm* f);
    void FormHidden(TCustomForm* f);

    std::unique_ptr<TFont> iconFont_, hintFont_, menuFont_;
    TCursor cursor_ = crDefault;
    std::vector<TCustomForm*> forms_;
    TCustomForm* activeForm_ = nullptr;
};

// Sets the screen cursor for a scope (the hourglass while a list loads).
class KV_EXPORT TCursorScope {
public:
    explicit TCursorScope(TCursor c);
    ~TCursorScope();
    TCursorScope(const TCursorScope&) = delete;
    TCursorScope& operator=(const TCursorScope&) = delete;

private:
    TCursor saved_;
};

extern KV_EXPORT TApplication* Application;
extern KV_EXPORT TScreen* Screen;

// Foreground window by handle (a form's handle or the host's).
void SetForegroundWindow(HWND h);
KV_EXPORT HWND GetForegroundWindow();
// Repaints a window that is not ours (the host's window); headless does nothing.
KV_EXPORT void RepaintWindow(HWND h);

} // namespace kv
