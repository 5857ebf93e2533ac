// Fields of datasets: each reads and writes the current record of its
// dataset with the conversions of its type; field definitions say what a
// provider or a description declares.
#pragma once
#include "kelm44/Export.h"
#include "kelm44/Variant.h"
#include "platform/db/DBError.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Classes.h"

namespace kv {

class TDataSet;

KV_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
        ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftAutoInc, ftBlob, ftMemo, ftFixedChar,
        ftWideString, ftLargeint)

KV_EXPORT bool IsTextType(TFieldType t); // string, fixed char, wide string, memo
bool IsNumberType(TFieldType t); // integers, float, currency, BCD
bool IsDateType(TFieldType t);   // date, time, date-time

class TField;
using TFieldNotifyEvent = TEvent<TField*>;
using TFieldGetTextEvent = TEvent<TField*, std::string&, bool>;
using TFieldSetTextEvent = TEvent<TField*, const std::string&>;

class KV_EXPORT TField : public TComponent {
    KV_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* owner);
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& n);
    // The caption controls show: the field name until one is given.
    std::string DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const std::string& l) { displayLabel_ = l; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType t) { dataType_ = t; }
    int Size() const { return size_; }
    void SetSize(int s) { size_ = s; }
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : size_; }
    void SetDisplayWidth(int w) { displayWidth_ = w; }
    // Position among the dataset's fields, -1 without a dataset.
    int Index() const;

    // The current record's value. Reading needs an open dataset; writing
    // needs the edit or insert state (EDatabaseError otherwise). A text that
    // does not convert to the field's type raises EConvertError naming the
    // field, and the value stays.
    Variant Value() const;
    void SetValue(const Variant& v);
    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }
    std::string AsString() const;
    void SetAsString(const std::string& s);
    int AsInteger() const;
    void SetAsInteger(int v) { SetValue(Variant(v)); }
    double AsFloat() const;
    void SetAsFloat(double v) { SetValue(Variant(v)); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime v) { SetValue(Variant::Date(v)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    // The text for editing (Text) and for display (DisplayText), through
    // OnGetText when assigned; setting Text goes through OnSetText when
    // assigned, else AsString.
    std::string Text() const;
    void SetText(const std::string& s);
    std::string DisplayText() const;

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

    // A stored value in the field's own type (text converted, null kept).
    Variant Convert(const Variant& v) const;
    // Persistent fields of a description are placed in their dataset.
    void SetParentComponent(TComponent* parent) override;

private:
    friend class TDataSet;
    std::string FormatValue(const Variant& v) const;

    TDataSet* dataSet_ = nullptr;
    int fieldNo_ = -1; // column of the dataset's records, set when it opens
    std::string fieldName_, displayLabel_;
    TFieldType dataType_ = ftUnknown;
    int size_ = 0, displayWidth_ = 0;
    bool required_ = false, readOnly_ = false, visible_ = true;
};

// Compares two values as an index does: null first, numbers by value,
// dates by day, texts by bytes (or without regard to case).
int CompareVariants(const Variant& a, const Variant& b, bool caseInsensitive = false);

// Field classes of each type, as descriptions name them.
#define KV_FIELD_CLASS(Name, Type)                                                                 \
    class Name : public TField {                                                                   \
        KV_CLASS(Name, TField)                                                                     \
    public:                                                                                        \
        explicit Name(TComponent* owner) : TField(owner) { SetDataType(Type); }                    \
    }
KV_FIELD_CLASS(TStringField, ftString);
KV_FIELD_CLASS(TWideStringField, ftWideString);
KV_FIELD_CLASS(TSmallintField, ftSmallint);
KV_FIELD_CLASS(TIntegerField, ftInteger);
KV_FIELD_CLASS(TWordField, ftWord);
KV_FIELD_CLASS(TAutoIncField, ftAutoInc);
KV_FIELD_CLASS(TLargeintField, ftLargeint);
KV_FIELD_CLASS(TBooleanField, ftBoolean);
KV_FIELD_CLASS(TFloatField, ftFloat);
KV_FIELD_CLASS(TCurrencyField, ftCurrency);
KV_FIELD_CLASS(TBCDField, ftBCD);
KV_FIELD_CLASS(TDateField, ftDate);
KV_FIELD_CLASS(TTimeField, ftTime);
KV_FIELD_CLASS(TDateTimeField, ftDateTime);
KV_FIELD_CLASS(TMemoField, ftMemo);
KV_FIELD_CLASS(TBlobField, ftBlob);
#undef KV_FIELD_CLASS

// A field definition: what a provider or a description says a field is.
class KV_EXPORT TFieldDef : public TCollectionItem {
    KV_CLASS(TFieldDef, TCollectionItem)
public:
    explicit TFieldDef(TCollection* c);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType t) { dataType_ = t; }
    int Size() const { return size_; }
    void SetSize(int s) { size_ = s; }
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    std::string DisplayName() const override { return name_; }

private:
    std::string name_;
    TFieldType dataType_ = ftUnknown;
    int size_ = 0;
    bool required_ = false;
};

class KV_EXPORT TFieldDefs : public TOwnedCollection<TFieldDef> {
public:
    explicit TFieldDefs(TPersistent* owner) : TOwnedCollection<TFieldDef>(owner) {}
    TFieldDef* Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
    TFieldDef* Find(std::string_view name) const; // without regard to case
};

} // namespace kv
