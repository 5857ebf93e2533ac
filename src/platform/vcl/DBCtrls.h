// Data-aware controls: an edit and a combo box showing one field of the
// current record of their data source, and the navigator with its buttons.
// Typing puts the dataset into edit mode (when the source allows it); the
// input goes into the field when the control is left or the record posted.
#pragma once
#include "kelm44/Export.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Mask.h"

namespace kv {

// Writes the control's pending input into the record; an error keeps the
// focus in the control. False then.
KV_EXPORT bool UpdateFieldOnExit(TWinControl& control, TFieldDataLink& link);
// Moves the control's free notification from the old data source to the new one.
KV_EXPORT void WatchDataSource(TComponent& control, TDataSource* old, TDataSource* now);

// What the data-aware controls share: the link to one field of their data
// source (published as DataSource, DataField and ReadOnly), and writing the
// input into the record when the control is left.
template <class Base> class KV_EXPORT TFieldControlOf : public Base {
public:
    explicit TFieldControlOf(TComponent* owner) : Base(owner) {}

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* s) {
        WatchDataSource(*this, link_.DataSource(), s);
        link_.SetDataSource(s);
    }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& f) { link_.SetFieldName(f); }
    TField* Field() const { return link_.Field(); }
    bool DataReadOnly() const { return link_.ReadOnly(); }
    void SetDataReadOnly(bool v) { link_.SetReadOnly(v); }

    void Notification(TComponent* c, TOperation op) override {
        Base::Notification(c, op);
        if (op == opRemove && c == link_.DataSource()) link_.SetDataSource(nullptr);
    }

protected:
    void DoExit() override {
        if (UpdateFieldOnExit(*this, link_)) Base::DoExit();
    }

    // Shows the text that `shown` makes of the field (none without a field);
    // what the control reports meanwhile is no input.
    template <class F> void ShowFieldAs(F shown) {
        showing_ = true;
        try {
            TField* f = link_.Field();
            this->SetText(f ? shown(*f) : std::string());
        } catch (...) {
            showing_ = false;
            throw;
        }
        showing_ = false;
    }

    TFieldDataLink link_;
    bool showing_ = false;
};

class KV_EXPORT TDBEdit : public TFieldControlOf<TCustomMaskEdit> {
    KV_CLASS(TDBEdit, TCustomMaskEdit)
public:
    explicit TDBEdit(TComponent* owner);
    ~TDBEdit() override;

protected:
    void TypeChar(char32_t c) override;
    void DeleteBackward() override;
    void DeleteForward() override;
    void EditKey(Word key, TShiftState shift) override;

private:
    bool BeginInput();
    void ShowField();
};

class KV_EXPORT TDBComboBox : public TFieldControlOf<TCustomComboBox> {
    KV_CLASS(TDBComboBox, TCustomComboBox)
public:
    explicit TDBComboBox(TComponent* owner);
    ~TDBComboBox() override;

protected:
    // The text shown for a field value, and the value stored for the text shown.
    virtual std::string DisplayOf(const std::string& value) const { return value; }
    virtual std::string ValueOf(const std::string& shown) const { return shown; }
    void Change() override;
    TFieldDataLink& Link() { return link_; }

private:
    void ShowField();
};

KV_ENUM(TNavigateBtn, nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost,
        nbCancel, nbRefresh)
using TButtonSet = TSet<TNavigateBtn>;
using TNavClickEvent = TEvent<TObject*, TNavigateBtn>;

class KV_EXPORT TDBNavigator : public TCustomPanel {
    KV_CLASS(TDBNavigator, TCustomPanel)
public:
    explicit TDBNavigator(TComponent* owner);
    ~TDBNavigator() override;

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* s) { link_.SetDataSource(s); }
    TButtonSet VisibleButtons() const { return visibleButtons_; }
    void SetVisibleButtons(TButtonSet b) { visibleButtons_ = b; }
    // Line n is the hint of button n; an empty or missing line gives the
    // button's own hint.
    TStrings* Hints() const { return hints_.get(); }
    void SetHints(const TStrings* h) { hints_->Assign(h); }
    std::string ButtonHint(TNavigateBtn b) const;
    void SetButtonHint(TNavigateBtn b, const std::string& hint);
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool v) { confirmDelete_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v) { flat_ = v; }
    // Whether the button can act on the dataset in its present state.
    bool ButtonEnabled(TNavigateBtn b) const;

    // The user clicked a button: BeforeAction, the dataset action, OnClick.
    void BtnClick(TNavigateBtn b);

    TNavClickEvent BeforeAction;
    TNavClickEvent OnClick;

private:
    TDataLink link_;
    std::unique_ptr<TStringList> hints_;
    TButtonSet visibleButtons_{nbFirst,  nbPrior, nbNext, nbLast,   nbInsert,
                               nbDelete, nbEdit,  nbPost, nbCancel, nbRefresh};
    bool confirmDelete_ = true;
    bool flat_ = false;
};

} // namespace kv
