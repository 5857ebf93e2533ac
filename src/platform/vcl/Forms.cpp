/*
 * Implements forms, the application's message queue and the screen's list of forms. A form enters
 * the screen's list when it is constructed, reads its description afterwards and then runs
 * OnCreate. Showing, hiding and activating go through the screen, which keeps one active form and
 * tells the old and the new one, while the form moves the focus among its own controls. Posted
 * messages wait in the application's queue and are dispatched by window handle; modal forms run in
 * a loop with a fixed number of rounds. Event handlers may destroy the form that called them, so
 * many methods take a life token first and test it afterwards.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Headless.h"
#include <algorithm>
#include <cerrno>

namespace kv {

// These names are what a description can set on a form, besides those its base classes publish.
// The reader finds them by text, so renaming one breaks the descriptions that use it.
KV_IMPLEMENT_CLASS(TCustomForm, {
    r.String("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
    r.Integer("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
    r.Integer("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
    r.Enum("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
    r.Set("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
    r.Enum("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
    r.Enum("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
    r.Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
    r.Enum("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
    r.Bool("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled);
    r.Integer("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
    r.Integer("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
    r.Bool("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
    r.Class("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    r.Class("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    r.Event("OnCreate", &TCustomForm::OnCreate);
    r.Event("OnShow", &TCustomForm::OnShow);
    r.Event("OnHide", &TCustomForm::OnHide);
    r.Event("OnDestroy", &TCustomForm::OnDestroy);
    r.Event("OnActivate", &TCustomForm::OnActivate);
    r.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    r.Event("OnClose", &TCustomForm::OnClose);
    r.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    r.Event("OnResize", &TCustomForm::OnResize);
})
KV_IMPLEMENT_CLASS(TForm, {})
KV_IMPLEMENT_CLASS(TApplication, {
    r.String("Title", &TApplication::Title, &TApplication::SetTitle);
    r.Integer("HintPause", &TApplication::HintPause, &TApplication::SetHintPause);
    r.Integer("HintHidePause", &TApplication::HintHidePause, &TApplication::SetHintHidePause);
    r.Bool("ShowHint", &TApplication::ShowHint, &TApplication::SetShowHint);
})
KV_IMPLEMENT_CLASS(TScreen,
                   { r.Integer("Cursor", &TScreen::Cursor, &TScreen::SetCursor, &CursorIdents()); })

TApplication* Application = new TApplication(nullptr);
// Null until this initializer has run, which is why the form's constructor and destructor test the
// pointer before using it.
TScreen* Screen = new TScreen(nullptr);

namespace {
// The handle last brought to the front, kept by the program itself and not asked from the window
// system; 0 until there is one.
HWND foregroundWindow = 0;
// Limits how often RunModalLoop tries to close a form that keeps refusing, so that it ends in an
// exception and not in an endless loop.
constexpr int kModalRounds = 64;
} // namespace

// ---- TCustomForm -------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // Plain field writes, so no setter or notification runs on a form that is still being built.
    visible_ = false;
    parentColor_ = false;
    parentFont_ = false;
    parentShowHint_ = false;
    color_ = clBtnFace;
    width_ = 320;
    height_ = 240;
    SetControlStyle(
        {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    Destroying();
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
    // Cleared before the base class destructor runs, so nothing it triggers can find a focused
    // control through this form.
    activeControl_ = focusedControl_ = nullptr;
}

// Reads the description here and not in the constructor, where the object is not yet of its final
// class and the fields of derived classes do not exist. While fsCreating is set, SetVisible only
// takes a note of the wish.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    formState_.Include(fsCreating);
    try {
        // The result is ignored on purpose of the flow: a form without a description is valid and
        // goes on to OnCreate like the others.
        InitInheritedComponent(*this, TCustomForm::StaticClass());
    } catch (...) {
        formState_.Exclude(fsCreating);
        throw;
    }
    formState_.Exclude(fsCreating);
    // Runs with fsCreating already off, so a handler that shows the form does so at once.
    DoCreate();
    // "Visible = True" in a description shows the form once it is created.
    if (formState_.Contains(fsVisible)) {
        formState_.Exclude(fsVisible);
        Show();
    }
}

// Hides the form and runs OnDestroy while the object is still whole. The flag makes this happen
// once even if the method is called again, and exceptions from handlers are reported, not passed
// on, so that destruction can continue.
void TCustomForm::BeforeDestruction() {
    Destroying();
    if (!destroyDone_) {
        destroyDone_ = true;
        if (Visible()) {
            try {
                Hide();
            } catch (const std::exception&) {
                Application->HandleException(this);
            }
        }
        DoDestroy();
    }
}

void TCustomForm::DoCreate() {
    OnCreate(this);
}
void TCustomForm::DoDestroy() {
    try {
        OnDestroy(this);
    } catch (const std::exception&) {
        Application->HandleException(this);
    }
}
void TCustomForm::DoShow() {
    OnShow(this);
}
void TCustomForm::DoHide() {
    OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action) {
    OnClose(this, action);
}
void TCustomForm::Activate() {
    OnActivate(this);
}
void TCustomForm::Deactivate() {
    OnDeactivate(this);
}

void TCustomForm::SetBorderIcons(TBorderIcons b) {
    // Kept even when there is no peer yet; ReplayToPeer hands the stored value over when one is
    // made. The other window settings work the same way.
    borderIcons_ = b;
    if (auto* p = PeerAs<TFormPeer>()) p->SetBorderIcons(b);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle b) {
    borderStyle_ = b;
    if (auto* p = PeerAs<TFormPeer>()) p->SetBorderStyle(b);
}

void TCustomForm::SetWindowState(TWindowState s) {
    if (s == windowState_) return;
    windowState_ = s;
    if (auto* p = PeerAs<TFormPeer>()) p->SetWindowState(s);
}

void TCustomForm::SetParentWindow(HWND h) {
    TWinControl::SetParentWindow(h);
    if (auto* p = PeerAs<TFormPeer>()) p->SetParentWindow(h);
}

void TCustomForm::SetMenu(TComponent* menu) {
    if (menu == menu_) return;
    // The property accepts any component by type, so the class is tested here. When the value
    // comes from a description, the reader turns this exception into an error with the line.
    if (menu && !menu->InheritsFrom("TMainMenu"))
        throw EPropertyConvertError("A " + menu->ClassName() + " is not a main menu");
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    // Asks to be told when the menu is destroyed; Notification then clears the pointer, which
    // would otherwise dangle.
    if (menu) menu->FreeNotification(this);
}

void TCustomForm::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == opRemove && c == menu_) menu_ = nullptr;
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
}

// Brings a new peer up to date with what was set while the form had none.
void TCustomForm::ReplayToPeer(TControlPeer& peer) {
    TWinControl::ReplayToPeer(peer);
    if (auto* p = dynamic_cast<TFormPeer*>(&peer)) {
        p->SetBorderStyle(borderStyle_);
        p->SetBorderIcons(borderIcons_);
        p->SetWindowState(windowState_);
        p->SetParentWindow(ParentWindow());
    }
}

// ---- showing -------------------------------------------------------------------

void TCustomForm::PlaceOnShow() {
    // The position is worked out for the first showing only; later ones leave the form where it
    // has been moved to.
    if (placed_) return;
    placed_ = true;
    int w = Width(), h = Height();
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        // A 320 by 240 form on a 1920 by 1080 screen goes to left 800, top 420.
        SetBounds((Screen->Width() - w) / 2, (Screen->Height() - h) / 2, w, h);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // An owner that is not a form gives null here. That case, and a form that would be centred
        // on itself, falls back to the centre of the screen.
        auto* o = dynamic_cast<TCustomForm*>(Owner());
        if (position_ == poMainFormCenter) o = Application->MainForm();
        if (o && o != this)
            SetBounds(o->Left() + (o->Width() - w) / 2, o->Top() + (o->Height() - h) / 2, w, h);
        else
            SetBounds((Screen->Width() - w) / 2, (Screen->Height() - h) / 2, w, h);
        break;
    }
    default:
        break;
    }
}

void TCustomForm::SetVisible(bool v) {
    // During creation the wish is only noted in fsVisible, and AfterConstruction acts on it once
    // OnCreate has run.
    if (formState_.Contains(fsCreating)) {
        if (v)
            formState_.Include(fsVisible);
        else
            formState_.Exclude(fsVisible);
        return;
    }
    if (v == Visible()) return;
    std::weak_ptr<void> life = LifeToken();
    if (v) {
        // Placed before OnShow runs, so the handler sees the final position and may still change
        // it.
        PlaceOnShow();
        TWinControl::SetVisible(true);
        try {
            DoShow();
        } catch (const std::exception&) {
            Application->HandleException(this);
        }
        // The OnShow handler may have freed the form or hidden it again; in either case no window
        // may be made for it. Peers are created after the handler, so they start with whatever it
        // changed.
        if (life.expired() || !Visible()) return;
        CreatePeers();
        Screen->FormActivated(this);
    } else {
        TWinControl::SetVisible(false);
        try {
            DoHide();
        } catch (const std::exception&) {
            Application->HandleException(this);
        }
        if (life.expired()) return;
        // Lets the screen pass the activation on to another visible form.
        Screen->FormHidden(this);
    }
}

// On a form that is already visible the first call does nothing, and the second still brings it to
// the front.
void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TCustomForm::BringToFront() {
    if (auto* p = PeerAs<TFormPeer>()) p->SetForeground();
    if (Visible()) {
        Screen->FormActivated(this);
        foregroundWindow = Handle();
    }
}

void TCustomForm::SetFocus() {
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (active_)
        SetWindowFocus();
    else
        Screen->FormActivated(this);
}

// ---- activation and focus ------------------------------------------------------

void TCustomForm::SetActive(bool v) {
    // Called by the screen when the active form changes. Other code should go through the screen,
    // as a direct call would leave its record of the active form behind.
    if (v == active_) return;
    active_ = v;
    if (v) {
        formState_.Include(fsActivated);
        // With no control chosen, by a description or by code, the search for a next control picks
        // the first candidate.
        if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
        Activate();
        // The OnActivate handler may have made another form active; taking the focus then would
        // pull it back here.
        if (active_) SetWindowFocus();
    } else {
        Deactivate();
    }
}

void TCustomForm::SetWindowFocus() {
    if (activeControl_ && activeControl_->CanFocus())
        SetFocusedControl(activeControl_);
    else
        SetFocusedControl(this);
}

void TCustomForm::SetActiveControl(TWinControl* c) {
    if (c == activeControl_) return;
    // A control must belong to this form in any case. Whether it can take the focus is not asked
    // while loading, since the form may not be visible yet.
    if (c && (c == this || GetParentForm(c) != this || (!IsLoading() && !c->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    activeControl_ = c;
    // While loading or inactive the choice is only remembered; SetActive uses it later.
    if (!IsLoading() && active_) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* c) {
    bool wasActive = active_;
    SetActiveControl(c);
    // On an inactive form the call above only records the control, so the form has to be activated
    // for the focus to move.
    if (!wasActive && Visible() && Enabled()) SetFocus();
}

// Moves the focus step by step: out of the old control up to the first parent that also holds the
// new one, then down to it. Going from Edit1 in Panel1 to Edit2 in Panel2 sends CM_EXIT to Edit1
// and Panel1, then CM_ENTER to Panel2 and Edit2. The result is false when a handler destroyed
// something or redirected the focus on the way.
bool TCustomForm::SetFocusedControl(TWinControl* c) {
    if (!c) c = this;
    // Null stands for the form itself having the focus.
    activeControl_ = c != this ? c : nullptr;
    // A handler that asks for the same control again while this move is under way gets false and
    // does not start a second one.
    if (c->controlState_.Contains(csFocusing)) return false;
    c->controlState_.Include(csFocusing);
    std::weak_ptr<void> life = c->LifeToken(), self = LifeToken();
    // Removes the mark on each way out of the function, unless a handler has destroyed the control
    // meanwhile.
    struct Unmark {
        TWinControl* c;
        std::weak_ptr<void>& life;
        ~Unmark() {
            if (!life.expired()) c->controlState_.Exclude(csFocusing);
        }
    } unmark{c, life};
    // A handler that focuses another control ends this move.
    auto moved = [&] {
        return self.expired() || life.expired() || activeControl_ != (c != this ? c : nullptr);
    };
    if (!focusedControl_) focusedControl_ = this;
    if (focusedControl_ == c) return true;
    while (focusedControl_ && !focusedControl_->ContainsControl(c)) {
        TWinControl* left = focusedControl_;
        // Advanced before the message is sent, so a handler that starts another move begins from
        // the right place.
        focusedControl_ = left->Parent() ? left->Parent() : this;
        left->Perform(CM_EXIT);
        if (moved()) return false;
    }
    if (!focusedControl_) focusedControl_ = this;
    while (focusedControl_ != c) {
        // Climbs from the target to the child directly below the present focus, so each pass
        // enters exactly one level.
        TWinControl* t = c;
        while (t->Parent() && t->Parent() != focusedControl_)
            t = t->Parent();
        focusedControl_ = t;
        t->Perform(CM_ENTER);
        if (moved()) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<std::intptr_t>(c));
    if (self.expired()) return false;
    // The peer is told last, when no handler has objected to the move.
    if (c->Peer()) c->Peer()->SetFocus();
    return true;
}

// Takes the focus off a control, or off anything inside it, without sending exit messages. The
// focus record moves to its parent if that is on this form, otherwise to the form itself.
void TCustomForm::DefocusControl(TWinControl* c, bool removing) {
    if (!c || c == this) return;
    if (c->ContainsControl(activeControl_)) activeControl_ = nullptr;
    if (c->ContainsControl(focusedControl_)) {
        focusedControl_ = c->Parent() && ContainsControl(c->Parent()) ? c->Parent() : this;
    }
    (void)removing;
}

// Returns true when the key has been used up. Tab moves the focus, backwards with Shift, and is
// left alone together with Ctrl or Alt.
bool TCustomForm::DialogKey(Word key, TShiftState shift) {
    if (key == VK_TAB) {
        if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return false;
        SelectNext(activeControl_, !shift.Contains(ssShift), true);
        return true;
    }
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    // Default and cancel buttons anywhere on the form, in tab order then the rest.
    std::vector<const TWinControl*> stack{this};
    // Walks the form with an explicit stack: the controls of one container are asked in list
    // order, and the container pushed last is searched next. Hidden containers are not entered, so
    // a button on one cannot react.
    while (!stack.empty()) {
        const TWinControl* w = stack.back();
        stack.pop_back();
        for (TControl* c : w->ControlList()) {
            if (c->Visible() && c->Enabled() && c->HandleDialogKey(key, shift)) return true;
            if (auto* cw = dynamic_cast<const TWinControl*>(c); cw && cw->Visible())
                stack.push_back(cw);
        }
    }
    return false;
}

// ---- closing -------------------------------------------------------------------

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    if (formState_.Contains(fsModal)) {
        // A modal form is not closed here: the result makes RunModalLoop call CloseModal, which
        // asks OnCloseQuery and OnClose.
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // The default that the OnClose handler receives and may change.
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    std::weak_ptr<void> life = LifeToken();
    DoClose(action);
    if (life.expired() || action == caNone) return;
    // Closing the main form ends the application whichever action was chosen, apart from caNone,
    // which was dealt with above.
    if (Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

// Decides whether the modal result stands. A refusal by OnCloseQuery, the action caNone or an
// exception resets it to mrNone, which keeps the modal loop going. Hiding the form is left to
// ShowModal.
void TCustomForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone) modalResult_ = mrNone;
        if (action == caFree) Release();
    } catch (const std::exception&) {
        modalResult_ = mrNone;
        Application->HandleException(this);
    }
}

// Puts the destruction into the queue, so that handlers of this form that are still running can
// return first; WndProc frees it when the message arrives.
void TCustomForm::Release() {
    Application->PostMessage(Handle(), CM_RELEASE);
}

void TCustomForm::DefaultModalAnswer() {
    // Escape gives a cancel button the chance to answer. If nobody takes it, Close sets mrCancel,
    // as the form is modal.
    if (!DialogKey(VK_ESCAPE, {}) && modalResult_ == mrNone) Close();
}

int TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || formState_.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    // A control that still holds the mouse would keep mouse input away from the modal form.
    if (TControl* cap = GetCaptureControl()) {
        cap->SetMouseCapture(false);
        cap->Perform(CM_CANCELMODE);
    }
    TCustomForm* previous = Screen->ActiveForm();
    // The form active before may be destroyed while the modal one runs, so its pointer is used
    // afterwards only if this token is still alive.
    std::weak_ptr<void> prevLife = previous ? previous->LifeToken() : std::weak_ptr<void>();
    std::weak_ptr<void> life = LifeToken();
    formState_.Include(fsModal);
    // Reset before Show, so a result that an OnShow handler sets is kept and closes the form in
    // the first round.
    modalResult_ = mrNone;
    ++Application->modalLevel_;
    // The answer when the form is destroyed before its result can be read.
    int result = mrCancel;
    try {
        Show();
        if (!life.expired()) Application->RunModalLoop(*this);
        if (!life.expired()) result = modalResult_;
    } catch (...) {
        // The level is lowered on the failing way too, or the application would go on counting a
        // modal form that has ended.
        --Application->modalLevel_;
        if (!life.expired()) {
            formState_.Exclude(fsModal);
            Hide();
        }
        throw;
    }
    --Application->modalLevel_;
    if (!life.expired()) {
        // Taken off before Hide, so the OnHide handler no longer sees a modal form. The result was
        // saved earlier and is not affected by what the handler does.
        formState_.Exclude(fsModal);
        Hide();
    }
    // Hiding has already let the screen choose some visible form; this makes sure that the one
    // active before gets the activation back.
    if (!prevLife.expired() && previous != this && previous->Visible())
        Screen->FormActivated(previous);
    return result;
}

void TCustomForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        Close();
        return;
    case CM_RELEASE:
        // The object is gone after this call, so nothing may touch its members before returning.
        Free();
        return;
    default:
        TWinControl::WndProc(m);
    }
}

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

// ---- TApplication --------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner), handle_(nextHandle_++) {
    // The GNU C library provides this name: the program's name without its directory.
    title_ = program_invocation_short_name ? program_invocation_short_name : "";
}

TApplication::~TApplication() = default;

HWND TApplication::AllocateHandle(TWinControl* c) {
    // Takes the next number and does not look for a freed one, so a handle left in a waiting
    // message does not come to mean a newer control.
    HWND h = nextHandle_++;
    handles_[h] = c;
    return h;
}

void TApplication::ReleaseHandle(HWND h) {
    handles_.erase(h);
}

TWinControl* TApplication::FindControl(HWND h) const {
    auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : it->second;
}

bool TApplication::PostMessage(HWND h, std::uint32_t msg, std::intptr_t wparam,
                               std::intptr_t lparam) {
    // Accepts the application's own handle and those of living controls. For others the message is
    // dropped and the caller gets false.
    if (h != handle_ && !FindControl(h)) return false;
    queue_.push_back(TMsg{h, msg, wparam, lparam});
    Widgetset().MessagePosted();
    return true;
}

// Runs the control's handler at once, ahead of anything queued, and lets its exceptions through to
// the caller, unlike Dispatch. An unknown handle gives 0.
std::intptr_t TApplication::SendMessage(HWND h, std::uint32_t msg, std::intptr_t wparam,
                                        std::intptr_t lparam) {
    TWinControl* c = FindControl(h);
    return c ? c->Perform(msg, wparam, lparam) : 0;
}

void TApplication::Dispatch(const TMsg& m) {
    if (m.hwnd == handle_) {
        if (m.message == WM_QUIT) Terminate();
        return;
    }
    TWinControl* c = FindControl(m.hwnd);
    if (!c) return; // the window went away while the message waited
    std::weak_ptr<void> life = c->LifeToken();
    try {
        c->Perform(m.message, m.wParam, m.lParam);
    } catch (const std::exception&) {
        // The handler may have destroyed the control before throwing, in which case no sender is
        // passed on.
        HandleException(life.expired() ? nullptr : c);
    }
}

bool TApplication::ProcessMessage() {
    if (queue_.empty()) return false;
    // Copied and removed before any handler runs, because a handler may process messages itself
    // and must not meet this one again. True means that a message was taken, even if its handler
    // failed.
    TMsg m = queue_.front();
    queue_.pop_front();
    bool handled = false;
    try {
        OnMessage(m, handled);
    } catch (const std::exception&) {
        HandleException(this);
        return true;
    }
    if (!handled) Dispatch(m);
    return true;
}

void TApplication::ProcessMessages() {
    // Bounded, so that a handler that posts to itself forever cannot hang the caller.
    for (int n = 0; n < 1000000 && ProcessMessage(); ++n) {
    }
    // Timers come after the queue, as the lowest of messages; what they post is handled too.
    FireDueTimers();
    for (int n = 0; n < 1000000 && ProcessMessage(); ++n) {
    }
}

// Each round gets an answer, empties the queue and tries to close. It ends when the result
// survives CloseModal; a refusal leaves mrNone and starts the next round. The form can vanish in
// any of these steps, hence the repeated tests of the token.
void TApplication::RunModalLoop(TCustomForm& form) {
    std::weak_ptr<void> life = form.LifeToken();
    for (int round = 0; round < kModalRounds; ++round) {
        // Repeated in each round, so a terminating application also cancels a form that has
        // refused before.
        if (terminated_) form.modalResult_ = mrCancel;
        if (form.modalResult_ == mrNone) {
            try {
                if (const TModalResponder& r = ModalResponder()) {
                    // Called through a copy, so the responder may be replaced or removed while it
                    // runs.
                    TModalResponder keep = r;
                    keep(form);
                } else if (!Widgetset().RunModal(form)) {
                    form.DefaultModalAnswer();
                }
            } catch (const std::exception&) {
                HandleException(life.expired() ? nullptr : &form);
            }
            if (life.expired()) return;
            ProcessMessages();
            if (life.expired()) return;
            // Nobody answered: as if the window's close box was used.
            if (form.modalResult_ == mrNone) form.Close();
        }
        if (form.modalResult_ != mrNone) {
            form.CloseModal();
            if (life.expired() || form.modalResult_ != mrNone) return;
        }
    }
    throw EInvalidOperation("The modal form " + form.Name() + " could not be closed");
}

void TApplication::SetHintPause(int ms) {
    // Stored before the widget set is told, so it finds the new value when it asks; the other hint
    // setters keep the same order.
    hintPause_ = ms;
    Widgetset().HintSettingsChanged();
}

void TApplication::SetHintHidePause(int ms) {
    hintHidePause_ = ms;
    Widgetset().HintSettingsChanged();
}

void TApplication::SetHintShortPause(int ms) {
    hintShortPause_ = ms;
    Widgetset().HintSettingsChanged();
}

void TApplication::SetShowHint(bool v) {
    if (v == showHint_) return;
    showHint_ = v;
    Widgetset().HintSettingsChanged();
}

void TApplication::SetHintColor(TColor c) {
    hintColor_ = c;
    Widgetset().HintSettingsChanged();
}

// Has to be called from inside a catch block, since it works on the exception being handled;
// elsewhere it does nothing. EAbort ends silently, and an OnException handler takes the place of
// the message that would be shown.
void TApplication::HandleException(TObject* sender) {
    std::exception_ptr ep = std::current_exception();
    if (!ep) return;
    try {
        std::rethrow_exception(ep);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    } catch (...) {
        ShowException(Exception("Unknown error"));
    }
}

void TApplication::BringToFront() {
    if (TCustomForm* f = Screen->ActiveForm()) f->BringToFront();
}

void TApplication::Minimize() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Visible()) Screen->Forms(i)->SetWindowState(wsMinimized);
}

// Minimized forms go to wsNormal, whatever state they had before; the others are left as they are.
void TApplication::Restore() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->WindowState() == wsMinimized)
            Screen->Forms(i)->SetWindowState(wsNormal);
}

TCustomForm* TApplication::ActiveForm() const {
    return Screen->ActiveForm();
}

// ---- TScreen -------------------------------------------------------------------

TScreen::TScreen(TComponent* owner)
    : TComponent(owner), iconFont_(std::make_unique<TFont>()), hintFont_(std::make_unique<TFont>()),
      menuFont_(std::make_unique<TFont>()) {
    hintFont_->SetColor(clInfoText);
    // Attached after the colour is set, so building the screen does not call the widget set.
    hintFont_->OnChange = TNotifyEvent([](TObject*) { Widgetset().HintSettingsChanged(); });
}

void TScreen::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    Widgetset().ScreenCursorChanged(c);
}

TCustomForm* TScreen::Forms(int index) const {
    if (index < 0 || index >= FormCount())
        throw EListError("Form index out of bounds (" + std::to_string(index) + ")");
    return forms_[static_cast<std::size_t>(index)];
}

TWinControl* TScreen::ActiveControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* f) {
    forms_.push_back(f);
}

// Called from the form's destructor, so the form is not told that it is no longer active, and no
// other form is activated in its place.
void TScreen::RemoveForm(TCustomForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    if (activeForm_ == f) {
        activeForm_ = nullptr;
        OnActiveFormChange(this);
    }
}

void TScreen::FormActivated(TCustomForm* f) {
    auto it = std::find(forms_.begin(), forms_.end(), f);
    // Moves the form to the front and keeps the order of the rest: with A, B, C, activating C
    // gives C, A, B. This is done even for the form that is already active.
    if (it != forms_.end()) std::rotate(forms_.begin(), it, it + 1);
    if (activeForm_ == f) return;
    TCustomForm* old = activeForm_;
    // Changed before the forms are told, so their handlers already see the new state. If the old
    // form's handler activates yet another form, the test below keeps this one from being
    // activated late.
    activeForm_ = f;
    if (old) old->SetActive(false);
    if (activeForm_ == f) f->SetActive(true);
    OnActiveFormChange(this);
}

// Only the active form matters here. The first visible form in the list takes over, which is the
// one activated most recently.
void TScreen::FormHidden(TCustomForm* f) {
    if (activeForm_ != f) return;
    activeForm_ = nullptr;
    f->SetActive(false);
    for (TCustomForm* other : forms_)
        if (other != f && other->Visible()) {
            FormActivated(other);
            // Leaves at once, because FormActivated has reordered the list being walked. It also
            // raised the change event, so the one below is for the case that no form is left.
            return;
        }
    OnActiveFormChange(this);
}

// Sets a cursor for the length of a block; the destructor restores the earlier one even when an
// exception leaves the block, so scopes can be nested.
TCursorScope::TCursorScope(TCursor c) : saved_(Screen->Cursor()) {
    Screen->SetCursor(c);
}
TCursorScope::~TCursorScope() {
    Screen->SetCursor(saved_);
}

void SetForegroundWindow(HWND h) {
    // Recorded even when the handle belongs to no form or to a hidden one.
    foregroundWindow = h;
    if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h)); f && f->Visible()) f->BringToFront();
}

HWND GetForegroundWindow() {
    return foregroundWindow;
}

void RepaintWindow(HWND h) {
    Widgetset().RepaintWindow(h);
}

} // namespace kv
