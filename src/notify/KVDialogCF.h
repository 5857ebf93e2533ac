// KVDialogCF: the generic dialog. A fixed-size dialog captioned like its
// owner, whose F2, F3 and F4 keys (and the lookup request messages
// WM_USER + 10, + 11, + 12) go to three virtual operations, and whose Enter
// key moves to the next control.
#pragma once
#ifndef KV_REDUCED
#include <cstdint>

#include "framework/KVForm.h"

namespace kelm44 {

class TfrmKVDialog : public TKVForm {
    KV_CLASS(TfrmKVDialog, TKVForm)
public:
    explicit TfrmKVDialog(kv::TComponent* AOwner);

    // In this slot order. The default: the control takes the focus when it can.
    virtual void DoF2Key(kv::Word AKey, kv::TControl* AControl);
    virtual void DoF3Key(kv::Word AKey, kv::TControl* AControl);
    virtual void DoF4Key(kv::Word AKey, kv::TControl* AControl);

    void FormCreate(kv::TObject* Sender);
    void FormShow(kv::TObject* Sender);
    void FormKeyDown(kv::TObject* Sender, kv::Word& Key, kv::TShiftState Shift);
    void FormKeyPress(kv::TObject* Sender, char& Key);

    void WndProc(kv::TMessage& M) override;

private:
    // The function key's operation for the control.
    void FunctionKey(kv::Word AKey, kv::TControl* AControl);
};

} // namespace kelm44
#endif
