// The peer of a form: a top-level window whose client area is the form. The
// window manager's close box is a close request the form decides on; moving
// and resizing the window set the form's bounds, so alignment runs in the model.
#pragma once
#include "QtPeer.h"
#include "platform/vcl/Forms.h"
#include <QMenuBar>

namespace kv::qt {

class FormPeer : public Peer<TFormPeer> {
public:
    explicit FormPeer(TCustomForm& form);

    void SetBorderStyle(TFormBorderStyle style) override;
    void SetBorderIcons(TBorderIcons icons) override;
    void SetWindowState(TWindowState state) override;
    void SetForeground() override;

    bool OtherEvent(QWidget* target, QEvent* e) override;
    // Below the main menu's bar when the form has one.
    QWidget* Container() const override;
    QPoint ToControl(QWidget* from, QPoint p) const override;

protected:
    void DoSetBounds(int left, int top, int width, int height) override;
    void DoSetVisible(bool visible) override;
    void DoSetFocus() override;
    void DoBringToFront() override;
    void ApplyText(const std::string& text) override;

private:
    void ApplyFlags();
    void ArrangeMenu();
    int BarHeight() const;
    // Qt's focus goes where the model's is.
    void FocusActiveControl();

    TCustomForm& form_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons icons_;
    QPointer<QMenuBar> bar_;
    QPointer<QWidget> client_;
};

} // namespace kv::qt
