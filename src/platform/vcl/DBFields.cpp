/*
 * Converts, checks and formats the values of single dataset fields and supplies the comparison
 * that orders them. A field holds no value itself: reads fetch it from the owning dataset, and
 * writes pass the read-only check and Convert before the dataset gets them. Text leaves through
 * FormatValue and an optional OnGetText handler, and enters through OnSetText or Convert. The data
 * type picks the branch in both directions, so a change to one type has to be carried through the
 * type tests, Convert and FormatValue together.
 */
#include "platform/vcl/DBFields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DB.h"
#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The property list is a template over the builder's class, so the member pointers are taken from
// whichever class is being registered.
template <class C> void PublishField(TClassBuilder<C>& r) {
    r.String("DisplayLabel", &C::DisplayLabel, &C::SetDisplayLabel);
    r.Integer("DisplayWidth", &C::DisplayWidth, &C::SetDisplayWidth);
    r.String("FieldName", &C::FieldName, &C::SetFieldName);
    r.Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
    r.Bool("Required", &C::Required, &C::SetRequired);
    r.Integer("Size", &C::Size, &C::SetSize);
    r.Bool("Visible", &C::Visible, &C::SetVisible);
    r.Event("OnChange", &C::OnChange);
    r.Event("OnGetText", &C::OnGetText);
    r.Event("OnSetText", &C::OnSetText);
    r.Event("OnValidate", &C::OnValidate);
}

} // namespace

// The field list is published for TField alone; the concrete field classes below add no properties
// of their own.
KV_IMPLEMENT_CLASS(TField, { PublishField(r); })
KV_IMPLEMENT_CLASS(TStringField, {})
KV_IMPLEMENT_CLASS(TWideStringField, {})
KV_IMPLEMENT_CLASS(TSmallintField, {})
KV_IMPLEMENT_CLASS(TIntegerField, {})
KV_IMPLEMENT_CLASS(TWordField, {})
KV_IMPLEMENT_CLASS(TAutoIncField, {})
KV_IMPLEMENT_CLASS(TLargeintField, {})
KV_IMPLEMENT_CLASS(TBooleanField, {})
KV_IMPLEMENT_CLASS(TFloatField, {})
KV_IMPLEMENT_CLASS(TCurrencyField, {})
KV_IMPLEMENT_CLASS(TBCDField, {})
KV_IMPLEMENT_CLASS(TDateField, {})
KV_IMPLEMENT_CLASS(TTimeField, {})
KV_IMPLEMENT_CLASS(TDateTimeField, {})
KV_IMPLEMENT_CLASS(TMemoField, {})
KV_IMPLEMENT_CLASS(TBlobField, {})
KV_IMPLEMENT_CLASS(TFieldDef, {
    r.String("Name", &TFieldDef::Name, &TFieldDef::SetName);
    r.Enum("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType);
    r.Bool("Required", &TFieldDef::Required, &TFieldDef::SetRequired);
    r.Integer("Size", &TFieldDef::Size, &TFieldDef::SetSize);
})
bool IsTextType(TFieldType t) {
    // Blob and unknown types are not text here, although Convert stores their values as text too.
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo;
}
bool IsNumberType(TFieldType t) {
    // Includes the integer types, so code that treats integers differently has to test
    // IsIntegerType first, as Convert does.
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint ||
           t == ftFloat || t == ftCurrency || t == ftBCD;
}
bool IsDateType(TFieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime;
}

namespace {
bool IsIntegerType(TFieldType t) {
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}
} // namespace

int CompareVariants(const Variant& a, const Variant& b, bool caseInsensitive) {
    // Null and empty count as the same missing value. Two of them are equal, and one sorts before
    // any real value, so such rows come first in an ascending index.
    bool na = a.IsNull() || a.IsEmpty(), nb = b.IsNull() || b.IsEmpty();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    // Dates and booleans are compared by their numeric value, which lets them be ordered against
    // plain numbers.
    bool numA = a.IsNumeric() || a.Type() == varDate || a.Type() == varBoolean;
    bool numB = b.IsNumeric() || b.Type() == varDate || b.Type() == varBoolean;
    if (numA && numB) {
        double x = a.ToDouble(), y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // If either side is text, both are compared as text: 10 against "9" gives -1, because "1"
    // sorts before "9". Callers wanting numeric order must convert first, as FindKey does.
    std::string x = VarToStr(a), y = VarToStr(b);
    int r = caseInsensitive ? CompareText(x, y) : x.compare(y);
    // Reduced to -1, 0 or 1, so callers can turn the sign for a descending order without overflow.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ------------------------------------------------------------------- TField

TField::TField(TComponent* owner) : TComponent(owner) {}

TField::~TField() {
    // The dataset lists its fields by pointer, so the field has to take itself off that list
    // before it is gone.
    if (dataSet_) dataSet_->RemoveField(this);
}

void TField::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    // Checked before anything changes, so a refused move leaves the field with its old dataset.
    if (ds && ds->Active())
        throw EDatabaseError("Cannot add field " + fieldName_ + " to the open dataset " +
                             ds->Name());
    // The field leaves the old dataset's list before it joins the new one, so it is never listed
    // in both. A null dataset just detaches it.
    if (dataSet_) dataSet_->RemoveField(this);
    dataSet_ = ds;
    if (ds) ds->AddField(this);
}

void TField::SetParentComponent(TComponent* parent) {
    if (!parent) return;
    auto* ds = dynamic_cast<TDataSet*>(parent);
    // Only a dataset can own a field in this sense; any other parent is reported as a read error,
    // while a null parent is ignored.
    if (!ds) throw EReadError("Field " + Name() + " cannot be placed in a " + parent->ClassName());
    SetDataSet(ds);
}

void TField::SetFieldName(const std::string& n) {
    if (dataSet_ && dataSet_->Active())
        throw EDatabaseError("Cannot rename field " + fieldName_ + " of an open dataset");
    fieldName_ = n;
}

int TField::Index() const {
    // -1 stands for a field without a dataset as well as for one missing from the dataset's list.
    if (!dataSet_) return -1;
    auto& f = dataSet_->fields_;
    auto it = std::find(f.begin(), f.end(), this);
    return it == f.end() ? -1 : static_cast<int>(it - f.begin());
}

Variant TField::Value() const {
    // Reading a detached field raises, whereas IsNull answers true for it, so IsNull can be asked
    // at any time.
    if (!dataSet_) throw EDatabaseError("Field " + fieldName_ + " has no dataset");
    return dataSet_->FieldValue(*this);
}

bool TField::IsNull() const {
    const Variant& v = dataSet_ ? dataSet_->FieldValue(*this) : Variant::Null();
    return v.IsNull() || v.IsEmpty();
}

Variant TField::Convert(const Variant& v) const {
    // Null passes for every type; whether a required field may stay empty is not decided here.
    if (v.IsNull() || v.IsEmpty()) return Variant::Null();
    // Builds the exception without throwing it, so each place below throws it with its own
    // description of the expected value.
    auto bad = [&](const char* what) -> EConvertError {
        return EConvertError("'" + VarToStr(v) + "' is not a valid " + what + " value for field '" +
                             fieldName_ + "'");
    };
    if (IsTextType(dataType_) || dataType_ == ftUnknown || dataType_ == ftBlob)
        return Variant(VarToStr(v));
    if (v.IsText()) {
        // Surrounding blanks do not count: " 42 " becomes 42 in an integer field.
        std::string s = Trim(VarToStr(v));
        // An empty text clears a field that is not text.
        if (s.empty()) return Variant::Null();
        // Must stand before the general number test, which accepts integer types too and would let
        // "2.5" through.
        if (IsIntegerType(dataType_)) {
            std::int64_t i;
            if (!TryStrToInt64(s, i)) throw bad("integer");
            return dataType_ == ftLargeint ? Variant(static_cast<long long>(i))
                                           : Variant(static_cast<int>(i));
        }
        if (IsNumberType(dataType_)) {
            double d;
            if (!TryStrToFloat(s, d)) throw bad("floating point");
            return dataType_ == ftCurrency ? Variant::Currency(d) : Variant(d);
        }
        if (IsDateType(dataType_)) {
            TDateTime d;
            // The type picks the parser, so a date field does not go through the parser for
            // combined date and time.
            bool ok = dataType_ == ftDate   ? TryStrToDate(s, d)
                      : dataType_ == ftTime ? TryStrToTime(s, d)
                                            : TryStrToDateTime(s, d);
            if (!ok) throw bad("date and time");
            return Variant::Date(d);
        }
        if (dataType_ == ftBoolean) {
            // Case is ignored, so "t" and "TRUE" both give true. Other words, such as "yes", match
            // neither list and raise.
            if (SameText(s, "True") || SameText(s, "T") || SameText(s, "Y") || s == "1")
                return Variant(true);
            if (SameText(s, "False") || SameText(s, "F") || SameText(s, "N") || s == "0")
                return Variant(false);
            throw bad("boolean");
        }
    }
    try {
        if (IsIntegerType(dataType_)) {
            double d = v.ToDouble();
            // Only whole numbers fit: 3.0 passes and 3.5 raises instead of being rounded. The
            // double serves for this test alone; the stored value is read from the variant again.
            if (d != std::floor(d)) throw bad("integer");
            return dataType_ == ftLargeint ? Variant(static_cast<long long>(v.ToInt64()))
                                           : Variant(v.ToInt());
        }
        if (dataType_ == ftCurrency) return Variant::Currency(v.ToDouble());
        if (IsNumberType(dataType_)) return Variant(v.ToDouble());
        if (IsDateType(dataType_)) return Variant::Date(v.ToDate());
        if (dataType_ == ftBoolean) return Variant(v.ToBool());
    } catch (const EVariantError&) {
        throw bad(IsDateType(dataType_) ? "date and time" : "number");
    }
    // Types that no branch above handles keep their value as it is.
    return v;
}

void TField::SetValue(const Variant& v) {
    if (!dataSet_) throw EDatabaseError("Field " + fieldName_ + " has no dataset");
    if (readOnly_) throw EDatabaseError("Field '" + DisplayLabel() + "' cannot be modified");
    // The conversion runs before the dataset is called, so a value that does not fit raises with
    // the record untouched.
    dataSet_->SetFieldValue(*this, Convert(v));
}

std::string TField::FormatValue(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return "";
    // Decided by the field's type and not the variant's, so the same stored date shows as a date,
    // a time or both.
    if (IsDateType(dataType_)) {
        TDateTime d = v.ToDate();
        if (dataType_ == ftDate) return DateToStr(d);
        if (dataType_ == ftTime) return TimeToStr(d);
        return DateTimeToStr(d);
    }
    // Gives the words that Convert accepts, so a boolean survives being shown and stored again.
    if (dataType_ == ftBoolean) return v.ToBool() ? "True" : "False";
    if (v.Type() == varDouble || v.Type() == varSingle || v.Type() == varCurrency)
        return FloatToStr(v.ToDouble());
    return VarToStr(v);
}

std::string TField::AsString() const {
    return FormatValue(Value());
}
void TField::SetAsString(const std::string& s) {
    SetValue(Variant(s));
}

int TField::AsInteger() const {
    Variant v = Value();
    // A missing value reads as 0 here and in AsFloat and AsDateTime; ask IsNull to tell it from a
    // stored zero.
    if (v.IsNull() || v.IsEmpty()) return 0;
    return Convert(v).ToInt();
}

double TField::AsFloat() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    // Text fields can be read as numbers too: a stored " 7 " is trimmed and gives 7.
    if (v.IsText()) return StrToFloat(Trim(VarToStr(v)));
    return v.ToDouble();
}

TDateTime TField::AsDateTime() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    if (v.IsText()) return StrToDateTime(Trim(VarToStr(v)));
    return v.ToDate();
}

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return false;
    if (v.IsText()) {
        std::string s = Trim(VarToStr(v));
        // More lenient than Convert: a text not in this list, such as "yes", reads as false
        // instead of raising.
        return SameText(s, "True") || SameText(s, "T") || SameText(s, "Y") || s == "1";
    }
    return v.ToBool();
}

std::string TField::Text() const {
    std::string s = AsString();
    // The handler gets the formatted text and may replace it. False asks for the editable form,
    // while DisplayText passes true; the cast is needed because the event takes a non-const field.
    if (OnGetText) OnGetText(const_cast<TField*>(this), s, false);
    return s;
}

std::string TField::DisplayText() const {
    std::string s = AsString();
    if (OnGetText) OnGetText(const_cast<TField*>(this), s, true);
    return s;
}

void TField::SetText(const std::string& s) {
    // A handler takes over completely: nothing is stored unless it sets the value itself, for
    // example through SetValue.
    if (OnSetText)
        OnSetText(this, s);
    else
        SetAsString(s);
}

// ---------------------------------------------------------------- field defs

TFieldDef::TFieldDef(TCollection* c) : TCollectionItem(c) {}

TFieldDef* TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
    TFieldDef* d = TOwnedCollection<TFieldDef>::Add();
    d->SetName(name);
    d->SetDataType(type);
    d->SetSize(size);
    d->SetRequired(required);
    return d;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
    // Names are compared without case, and the first match wins if a name occurs twice.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), name)) return Items(i);
    return nullptr;
}

} // namespace kv
