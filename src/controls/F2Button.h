// The lookup button beside an edit: a click does what F2 does in the edit,
// asking the owning form to open the edit's lookup window.
#pragma once
#include "controls/GSpdBtn.h"
#include <cstdint>

namespace kelm44 {

// The lookup request: sent synchronously to the owning form, LParam the control;
// the form answers it as F2 pressed in that control.
inline constexpr std::uint32_t WM_LOOKUPREQUEST = kv::WM_USER + 10;

// The form a control belongs to: its owner form, else the form it lies on.
kv::TCustomForm* OwnerFormOf(const kv::TControl* control);
// Sends the lookup request for control to its form (nothing when it has none).
void SendLookupRequest(kv::TWinControl* control);
// Focuses control if it can; when it then has the focus, sends the lookup
// request for it. What the lookup buttons and the button edit do on a click.
void RequestLookup(kv::TWinControl* control);

class TF2Button : public TGSpeedButton {
    KV_CLASS(TF2Button, TGSpeedButton)
public:
    // Glyph 8 (the standard lookup picture), flat.
    explicit TF2Button(kv::TComponent* owner);

    // The control whose lookup the button opens. A control that another lookup
    // button of the same parent already has is refused with
    // "不能同时有两个 F2Button 指到同一个 Edit." and the old one kept.
    kv::TWinControl* F2Control() const { return f2Control_; }
    void SetF2Control(kv::TWinControl* c);
    // The button places itself beside F2Control: square with the control's
    // height as side, level with its top, Gap pixels right of it. Only when
    // one of these three is set; later moves of the control are not followed.
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool v);
    std::uint8_t Gap() const { return gap_; }
    void SetGap(std::uint8_t v);

    // OnClick first; then, with an enabled F2Control, the lookup request.
    void Click() override;
    void Notification(kv::TComponent* c, kv::TOperation op) override;

private:
    void AlignToControl();

    kv::TWinControl* f2Control_ = nullptr;
    bool autoAlign_ = true;
    std::uint8_t gap_ = 2;
};

inline constexpr const char* kTwoF2ButtonsError = "不能同时有两个 F2Button 指到同一个 Edit.";

} // namespace kelm44
