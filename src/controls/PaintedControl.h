// The module's controls that paint themselves (OwnerDraw.h) over a platform
// control class: what they draw follows the caption, the enabled state and
// the font, so each of those changes repaints them; space clicks them.
#pragma once
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/OwnerDraw.h"

namespace kelm44 {

template <class Base> class TPaintedControlOf : public Base, public kv::OwnerPainted {
public:
    // Of that default size, a tab stop or not.
    TPaintedControlOf(kv::TComponent* owner, int width, int height, bool tabStop) : Base(owner) {
        this->SetBounds(0, 0, width, height);
        this->SetTabStop(tabStop);
    }

protected:
    // Space on the focused control is its click.
    void DefaultHandler(kv::TMessage& m) override {
        if (!kv::ClickOnSpace(*this, m)) Base::DefaultHandler(m);
    }
    void TextChanged() override {
        Base::TextChanged();
        this->Invalidate();
    }
    void EnabledChanged() override {
        Base::EnabledChanged();
        this->Invalidate();
    }
    void FontChanged() override {
        Base::FontChanged();
        this->Invalidate();
    }
};

} // namespace kelm44
