// The peer of a form: a top-level window whose client area is the form. The
// window manager's close box is a close request the form decides on; moving
// and resizing the window set the form's bounds, so alignment runs in the model.
#pragma once
#include "QtPeer.h"
#include "platform/vcl/Forms.h"

namespace kv::qt {

class FormPeer : public Peer<TFormPeer> {
public:
    explicit FormPeer(TCustomForm& form);

    void SetBorderStyle(TFormBorderStyle style) override;
    void SetBorderIcons(TBorderIcons icons) override;
    void SetWindowState(TWindowState state) override;
    void SetForeground() override;

    bool OtherEvent(QWidget* target, QEvent* e) override;

protected:
    void DoSetBounds(int left, int top, int width, int height) override;
    void DoSetVisible(bool visible) override;
    void DoSetFocus() override;
    void DoBringToFront() override;
    void ApplyText(const std::string& text) override;

private:
    void ApplyFlags();
    // Qt's focus goes where the model's is.
    void FocusActiveControl();

    TCustomForm& form_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons icons_;
};

} // namespace kv::qt
