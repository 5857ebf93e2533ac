// The selection panel's value text, as a saved scheme brings it back, in every style.
#include "FuzzTarget.h"
#include "controls/SelectPnl.h"
#include "kelm44/Exception.h"
#include "platform/vcl/Forms.h"

#include <cstdlib>

KV_FUZZ_TARGET(selpanel) {
    const std::string text(kvfuzz::Text(data, size));
    auto* form = kv::New<kv::TForm>(nullptr);
    for (kelm44::TSelectStyle style : {kelm44::sp_Range, kelm44::sp_Discrete, kelm44::sp_UserChoice}) {
        auto* panel = kv::New<kelm44::TSelectPanel>(form);
        panel->SetParent(form);
        panel->SetStyle(style);
        try {
            kelm44::RestorePanelValue(*panel, text, [](const std::string& s) { return s; });
            // What was put back is written out again and reads back the same.
            std::string again = kelm44::PanelValueText(*panel);
            kelm44::RestorePanelValue(*panel, again);
            if (kelm44::PanelValueText(*panel) != again) kvfuzz::Fail("a panel value text does not read back");
        } catch (const kv::Exception&) {
        }
        auto* list = kv::New<kelm44::TYenListView>(form);
        list->SetParent(form);
        // Rows read from a text (empty rows are dropped) are written and read back the same.
        if (kelm44::ListFromText(*list, text)) {
            std::string rows = kelm44::ListToText(*list);
            if (!kelm44::ListFromText(*list, rows) || kelm44::ListToText(*list) != rows)
                kvfuzz::Fail("a row list does not read back");
        }
    }
    delete form;
    return 0;
}
