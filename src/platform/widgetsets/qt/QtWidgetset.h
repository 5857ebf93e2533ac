// The Qt 6 widgets widgetset. It lives in the plugin kvqt.so and is made by
// its entry point kv_widgetset_create (Handshake.h): one QApplication,
// the peer factories of every control class, the model's message queue run
// inside Qt's event loop, and nested loops for modal forms.
#pragma once
#include "platform/widgetset/Widgetset.h"

class QWidget;

namespace kv::qt {

class QtWidgetset : public TWidgetset {
public:
    QtWidgetset();
    std::string Name() const override { return "qt"; }
    bool RunModal(TCustomForm& form) override;
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1) override;
    void MessagePosted() override;
    void RepaintWindow(HWND handle) override;
    void ScreenCursorChanged(TCursor cursor) override;
    void HintSettingsChanged() override;
    std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer) override;

private:
    bool wakePending_ = false;
};

// Why Qt cannot start here (no display, no platform plugin); empty when it can.
std::string CheckDisplay();

} // namespace kv::qt

// Also exported for the plugin's tests and tools: the widget of a control's peer.
extern "C" QWidget* kvqt_widget_of(const kv::TControl* control);
