// Small classes the tests build forms from: a container, a component with a
// string list, a collection and binary data, and a form family with fields and
// published handlers whose descriptions live in forms/.
#pragma once
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/StdCtrls.h"

namespace kvtest {

using namespace kv;

class TTestPanel : public TCustomControl {
    KV_CLASS(TTestPanel, TCustomControl)
public:
    explicit TTestPanel(TComponent* owner) : TCustomControl(owner) {}
};

// A focusable control that records what it hears.
class TTestEdit : public TWinControl {
    KV_CLASS(TTestEdit, TWinControl)
public:
    explicit TTestEdit(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
    std::string typed;
    bool wantReturn = false;

protected:
    void DefaultHandler(TMessage& m) override {
        if (m.Msg == WM_CHAR && m.WParam >= ' ') typed += static_cast<char>(m.WParam);
    }
    bool WantsKey(Word key, TShiftState) const override { return wantReturn && key == VK_RETURN; }
};

class TTestColumn : public TCollectionItem {
    KV_CLASS(TTestColumn, TCollectionItem)
public:
    explicit TTestColumn(TCollection* c) : TCollectionItem(c) {}
    std::string caption;
    int width = 0;
};

class TTestList : public TComponent {
    KV_CLASS(TTestList, TComponent)
public:
    explicit TTestList(TComponent* owner) : TComponent(owner) {}
    TStringList* Items() const { return items_.get(); }
    void SetItems(TStringList* s) { items_->Assign(s); }
    TCollection* Columns() const { return const_cast<TOwnedCollection<TTestColumn>*>(&columns_); }
    int Marker() const { return marker_; }
    void SetMarker(int v) {
        marker_ = v;
        loadingWhenMarked = IsLoading();
    }
    bool ReadDefinedProperty(std::string_view name, const TFormValue& value) override;
    void Loaded() override {
        TComponent::Loaded();
        ++loadedCalls;
    }

    std::string data;
    bool loadingWhenMarked = false;
    int loadedCalls = 0;

private:
    std::unique_ptr<TStringList> items_ = std::make_unique<TStringList>();
    TOwnedCollection<TTestColumn> columns_{this};
    int marker_ = 0;
};

class TfrmTestBase : public TForm {
    KV_CLASS(TfrmTestBase, TForm)
public:
    explicit TfrmTestBase(TComponent* owner) : TForm(owner) {}

    TTestPanel* pnlTop = nullptr;
    TLabel* lblTitle = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;
    TTestList* lstData = nullptr;
    std::string log;

    void FormCreate(TObject*) { log += btnOk && !IsLoading() ? "create;" : "create-early;"; }
    void btnOkClick(TObject*) { log += "ok;"; }
    void FormKeyDown(TObject*, Word& key, TShiftState) {
        if (key == VK_F2) {
            log += "F2;";
            key = 0;
        }
    }
};

class TfrmTestChild : public TfrmTestBase {
    KV_CLASS(TfrmTestChild, TfrmTestBase)
public:
    explicit TfrmTestChild(TComponent* owner) : TfrmTestBase(owner) {}

    TButton* btnExtra = nullptr;

    void FormShow(TObject*) { log += "show;"; }
    void btnExtraClick(TObject*) { log += "extra;"; }
};

// A form class with a field but no description.
class TfrmNoDescription : public TForm {
    KV_CLASS(TfrmNoDescription, TForm)
public:
    explicit TfrmNoDescription(TComponent* owner) : TForm(owner) {}
    TButton* btnOk = nullptr;
};

// Owns a form for the life of a test.
template <class T> using Owned = std::unique_ptr<T, TFreeDeleter>;

} // namespace kvtest
