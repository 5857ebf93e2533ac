// Interface language files, applied to a form with controls of the kinds the forms use.
#include "FuzzTarget.h"
#include "kelm44/Exception.h"
#include "language/LanguageController.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/EditCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/xml/XmlDom.h"

KV_FUZZ_TARGET(language) {
    kv::xml::Document doc;
    // Input that does not load leaves before the form exists, so this return has nothing to free.
    if (!kelm44::LoadLanguageText(doc, kvfuzz::Text(data, size), "936")) return 0;
    auto* form = kv::New<kv::TForm>(nullptr);
    form->SetName("frmFuzz");
    // Names are set before the parent; the reader runs only once all five controls are in place.
    auto add = [&](kv::TControl* c, const char* name) {
        c->SetName(name);
        c->SetParent(form);
    };
    add(kv::New<kv::TButton>(form), "btnOk");
    add(kv::New<kv::TEdit>(form), "edName");
    add(kv::New<kv::TLabel>(form), "lblName");
    add(kv::New<kv::TPanel>(form), "pnlTop");
    add(kv::New<kv::TStringGrid>(form), "grdList");
    // A kv::Exception is an accepted outcome and is swallowed so that control still reaches the
    // delete; other exception types leave the target.
    try {
        kelm44::TLangReader reader(doc);
        reader.ApplyTo(form);
    } catch (const kv::Exception&) {
    }
    delete form;
    return 0;
}
