// Type information of the small components the language tests apply files to.
#include "LangFixture.h"

#include "platform/vcl/ClassBuilder.h"

namespace kelm44::test {

// These are the names that a path such as Columns_0.Width can end in. The members are plain public
// fields, so each property wraps one in a pair of lambdas instead of naming accessor methods, as
// the list below does. A field left out here would be unknown to the reader, and its attribute
// would be skipped.
KV_IMPLEMENT_CLASS(TProbeColumn, {
    r.String(
        "Caption", [](const TProbeColumn& c) { return c.Caption; },
        [](TProbeColumn& c, const std::string& s) { c.Caption = s; });
    r.String(
        "Text", [](const TProbeColumn& c) { return c.Text; },
        [](TProbeColumn& c, const std::string& s) { c.Text = s; });
    r.Integer(
        "Width", [](const TProbeColumn& c) { return c.Width; },
        [](TProbeColumn& c, int w) { c.Width = w; });
})

KV_IMPLEMENT_CLASS(TProbeList, {
    r.Class("Items", &TProbeList::Items, &TProbeList::SetItems);
    r.Class("Lines", &TProbeList::Lines, &TProbeList::SetLines);
    r.Integer("ItemIndex", &TProbeList::ItemIndex, &TProbeList::SetItemIndex);
    r.Class("Columns", &TProbeList::Columns);
    r.Class("Panels", &TProbeList::Panels);
    r.String("Caption", &TProbeList::Caption, &TProbeList::SetCaption);
    r.Enum("Align", &TProbeList::Align, &TProbeList::SetAlign);
    r.Set("Anchors", &TProbeList::Anchors, &TProbeList::SetAnchors);
    r.Integer("Color", &TProbeList::Color, &TProbeList::SetColor, &kv::ColorIdents());
})

} // namespace kelm44::test
