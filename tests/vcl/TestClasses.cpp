/*
 * Publishes the test classes' properties, component fields and handlers under the names a form
 * description uses. A block pairs a name with a getter and, where writing is wanted, a setter, or
 * with the member itself. TTestList also takes a Data value, which has no entry in its block and
 * arrives through ReadDefinedProperty instead.
 */
#include "TestClasses.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormTree.h"

namespace kvtest {

KV_IMPLEMENT_CLASS(TTestPanel,
                   { r.String("Caption", &TTestPanel::Caption, &TTestPanel::SetCaption); })
KV_IMPLEMENT_CLASS(TTestEdit, {})
KV_IMPLEMENT_CLASS(TTestColumn, {
    r.String(
        "Caption", [](const TTestColumn& c) { return c.caption; },
        [](TTestColumn& c, const std::string& s) { c.caption = s; });
    r.Integer(
        "Width", [](const TTestColumn& c) { return c.width; },
        [](TTestColumn& c, int w) { c.width = w; });
})
KV_IMPLEMENT_CLASS(TTestList, {
    r.Class("Items", &TTestList::Items, &TTestList::SetItems);
    r.Class("Columns", &TTestList::Columns);
    r.Integer("Marker", &TTestList::Marker, &TTestList::SetMarker);
})
KV_IMPLEMENT_CLASS(TfrmTestBase, {
    r.Field("pnlTop", &TfrmTestBase::pnlTop);
    r.Field("lblTitle", &TfrmTestBase::lblTitle);
    r.Field("btnOk", &TfrmTestBase::btnOk);
    r.Field("btnCancel", &TfrmTestBase::btnCancel);
    r.Field("lstData", &TfrmTestBase::lstData);
    r.Handler("FormCreate", &TfrmTestBase::FormCreate);
    r.Handler("btnOkClick", &TfrmTestBase::btnOkClick);
    r.Handler("FormKeyDown", &TfrmTestBase::FormKeyDown);
})
KV_IMPLEMENT_CLASS(TfrmTestChild, {
    r.Field("btnExtra", &TfrmTestChild::btnExtra);
    r.Handler("FormShow", &TfrmTestChild::FormShow);
    r.Handler("btnExtraClick", &TfrmTestChild::btnExtraClick);
})
KV_IMPLEMENT_CLASS(TfrmNoDescription, { r.Field("btnOk", &TfrmNoDescription::btnOk); })

bool TTestList::ReadDefinedProperty(std::string_view name, const TFormValue& value) {
    // Name and kind must both fit before the value is taken: a Data entry of another kind goes on
    // to the base class like an unknown name, and the inherited answer decides what becomes of it.
    if (SameText(name, "Data") && value.Kind == TFormValueKind::Binary) {
        data = value.Text;
        return true;
    }
    return TComponent::ReadDefinedProperty(name, value);
}

} // namespace kvtest
