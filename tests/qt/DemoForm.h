// A batch-job form built the way the module's forms are: pages with a hidden
// tab, group boxes, labels, edits and a mask edit, check boxes, radio
// buttons, a report list view and the submit buttons, with Chinese captions
// in "宋体". Shared by the Qt widgetset's tests and its benchmark.
#pragma once
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StdCtrls.h"

namespace kvtest {

struct DemoForm {
    kv::TForm* form = nullptr;
    kv::TPageControl* pages = nullptr;
    kv::TTabSheet* tsCondition = nullptr;
    kv::TTabSheet* tsHidden = nullptr;
    kv::TTabSheet* tsOption = nullptr;
    kv::TGroupBox* grpRange = nullptr;
    kv::TLabel* lblFrom = nullptr;
    kv::TEdit* edFrom = nullptr;
    kv::TEdit* edTo = nullptr;
    kv::TMaskEdit* meDate = nullptr;
    kv::TCheckBox* chkNotify = nullptr;
    kv::TRadioButton* rbQueue = nullptr;
    kv::TRadioButton* rbNow = nullptr;
    kv::TListView* lvRecipients = nullptr;
    kv::TPanel* pnlButtons = nullptr;
    kv::TButton* btnOk = nullptr;
    kv::TButton* btnQuery = nullptr;
    kv::TButton* btnCancel = nullptr;
};

// A new form owned by the application (the caller frees it); charset picks
// simplified (GB2312_CHARSET) or traditional (CHINESEBIG5_CHARSET) faces.
DemoForm MakeDemoForm(kv::TFontCharset charset = kv::GB2312_CHARSET);

} // namespace kvtest
