/*
 * Exercises the client dataset from fetch to write-back, and the controls bound to it. Records
 * come from a provider in memory through a local connection, are sorted and edited in the
 * dataset's own copy, and go back as a list of changes when updates are applied. Later tests build
 * on that: fields convert and check values, data-aware controls follow the current record, and a
 * form description sets up the same dataset. The fixture leaves the dataset closed, so a test has
 * to open it first.
 */
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/packs/InfoPower.h"
#include "platform/packs/KvBtnDBCombo.h"
#include <cstring>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The scheme records as the application server's provider hands them out.
struct SchemeProvider : IDataProvider {
    // Deliberately out of index order, with two names that differ just in case, so sorting and
    // case rules show in the results.
    std::vector<std::vector<Variant>> rows = {
        {"月底", "U01", "KELM44", "sp01.style;", "sp_Range", "20240301"},
        {"apple", "U01", "KELM44", "", "", "20240105"},
        {"Apple", "U02", "KELM44", "", "", "20240105"},
        {"月初", "U01", "KELM44", "", "", "20240201"},
    };
    // Lets a test prove that editing works on the local copy without asking the provider again.
    int fetches = 0;
    std::vector<TRecordChange> applied;
    void GetRecords(const Variant&, std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>>& out) override {
        ++fetches;
        // The order must match the columns of rows, since values are paired with fields by
        // position.
        fields = {{"NCONDITION", ftString, 40}, {"CREATOR", ftString, 20},
                  {"PROGRAMME", ftString, 20},  {"SCONDITION", ftMemo},
                  {"VCONDITION", ftMemo},       {"CREATE_DATE", ftString, 8}};
        // Hands out a copy, so edits in the dataset leave these rows as they were.
        out = rows;
    }
    int ApplyUpdates(const std::vector<TProviderField>&, const std::vector<TRecordChange>& c,
                     std::string&) override {
        applied = c;
        // Zero errors: the provider accepts the whole list of changes.
        return 0;
    }
};

struct Fixture : ::testing::Test {
    std::unique_ptr<TForm, TFreeDeleter> form{New<TForm>(nullptr)};
    SchemeProvider provider;
    TLocalConnection* server = nullptr;
    TwwClientDataSet* ds = nullptr;
    void SetUp() override {
        // Connection and dataset belong to the form, which frees them, so the fixture keeps plain
        // pointers.
        server = new TLocalConnection(form.get());
        server->RegisterProvider("pvdConSave", &provider);
        ds = new TwwClientDataSet(form.get());
        ds->SetName("ClientDataSet1");
        ds->SetRemoteServer(server);
        ds->SetProviderName("pvdConSave");
        ds->IndexDefs()->Add("Index1", "NCONDITION;CREATOR;PROGRAMME");
        ds->SetIndexName("Index1");
    }
    // Walks the records in the current order and leaves the dataset at the end, so a caller that
    // needs a certain record has to find it again. Each name is followed by a blank, the last one
    // too.
    std::string Names() {
        std::string s;
        for (ds->First(); !ds->Eof(); ds->Next())
            s += ds->FieldByName("NCONDITION")->AsString() + " ";
        return s;
    }
};

} // namespace

TEST_F(Fixture, RecordsComeInIndexOrderAndAreFoundByKey) {
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 4);
    // Texts sort by their bytes: capital A comes before small a, and both before the Chinese
    // names, whose UTF-8 bytes are higher.
    EXPECT_EQ(Names(), "Apple apple 月初 月底 ");
    EXPECT_TRUE(ds->FindKey({"apple", "U01", "KELM44"}));
    EXPECT_EQ(ds->FieldByName("CREATOR")->AsString(), "U01");
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->FindKey({"apple", "U02", "KELM44"}));
    EXPECT_EQ(ds->RecNo(), 2); // no move when not found
    // A key may give fewer values than the index has fields; the leading ones are then compared.
    // More values than fields is an error, as the four below show.
    EXPECT_TRUE(ds->FindKey({"月底"}));
    EXPECT_EQ(ds->FieldByName("SCONDITION")->AsString(), "sp01.style;");
    EXPECT_THROW(ds->FindKey({"a", "b", "c", "d"}), EDatabaseError);

    // Ignoring case, APPLE fits two records, and the creator U02 settles on "Apple".
    EXPECT_TRUE(
        ds->Locate("NCONDITION;CREATOR", VarArrayOf({"APPLE", "U02"}), {loCaseInsensitive}));
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "Apple");
    // Two names begin with this character; the first of them in index order is found.
    EXPECT_TRUE(ds->Locate("NCONDITION", "月", {loPartialKey}));
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "月初");
    EXPECT_FALSE(ds->Locate("NCONDITION", "pear"));
    EXPECT_EQ(VarToStr(ds->Lookup("NCONDITION", "月底", "CREATE_DATE")), "20240301");

    ds->SetIndexFieldNames("CREATE_DATE;NCONDITION");
    // The same sequence as before, now reached by date: 20240105 twice, with the name as
    // tie-breaker, then 20240201 and 20240301.
    EXPECT_EQ(Names(), "Apple apple 月初 月底 ");
    ds->IndexDefs()->Add("ByDateDown", "CREATE_DATE", {ixDescending});
    ds->SetIndexName("ByDateDown");
    ds->First();
    // Descending by date puts 20240301 first.
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "月底");
    EXPECT_THROW(ds->SetIndexName("NoSuchIndex"), EDatabaseError);
    EXPECT_EQ(ds->IndexName(), "ByDateDown"); // unchanged
    EXPECT_THROW(ds->SetIndexFieldNames("NCONDITION;NOFIELD"), EDatabaseError);
}

TEST_F(Fixture, EditAndPostChangeTheLocalCopyInPlaceAndOrder) {
    ds->Open();
    ASSERT_TRUE(ds->FindKey({"月底", "U01", "KELM44"}));
    ds->Edit();
    // Changes a field of the active index, so posting moves the record from place 4 to place 2,
    // between "Apple" and "apple".
    ds->FieldByName("NCONDITION")->SetAsString("Banana");
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "Banana"); // still on the record
    EXPECT_EQ(ds->RecNo(), 2);                                      // texts order by their bytes
    EXPECT_EQ(Names(), "Apple Banana apple 月初 ");
    EXPECT_EQ(ds->ChangeCount(), 1);
    EXPECT_EQ(provider.fetches, 1);

    ds->Append();
    ds->FieldByName("NCONDITION")->SetAsString("Cherry");
    // A cancelled append leaves neither a record nor a change to be sent.
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->Append();
    ds->FieldByName("NCONDITION")->SetAsString("Cherry");
    ds->Post();
    EXPECT_EQ(Names(), "Apple Banana Cherry apple 月初 ");
    ASSERT_TRUE(ds->Locate("NCONDITION", "apple"));
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    // One modify, one insert and one delete, in the order they were made.
    ASSERT_EQ(provider.applied.size(), 3u);
    EXPECT_EQ(provider.applied[0].Kind, ukModify);
    // The old values let the provider find the record under its former name; index 0 is
    // NCONDITION.
    EXPECT_EQ(VarToStr(provider.applied[0].OldValues[0]), "月底");
    EXPECT_EQ(provider.applied[2].Kind, ukDelete);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST_F(Fixture, WrongUseRaisesClearErrors) {
    EXPECT_THROW(ds->First(), EDatabaseError); // closed
    ds->Open();
    try {
        ds->FieldByName("NOFIELD");
        // Reached when the line above does not throw, which would be a failure too.
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("NOFIELD"), std::string::npos);
    }
    EXPECT_THROW(ds->FieldByName("NCONDITION")->SetAsString("x"), EDatabaseError); // not editing
    EXPECT_THROW(ds->Post(), EDatabaseError);
    // There are four records, so 5 is past the end; likewise Fields counts from 0 and ends at 5
    // with six fields.
    EXPECT_THROW(ds->SetRecNo(5), EDatabaseError);
    EXPECT_THROW(ds->Fields(6), EDatabaseError);
    ds->Close();
    // A connection with no provider registered, so the name set by the fixture cannot be resolved.
    TLocalConnection empty(nullptr);
    ds->SetRemoteServer(&empty);
    EXPECT_THROW(ds->Open(), EDatabaseError); // no provider of that name
    EXPECT_FALSE(ds->Active());
}

TEST(Fields, ConversionsAndTextHandlers) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("QTY", ftInteger);
    ds.FieldDefs()->Add("PRICE", ftFloat);
    ds.FieldDefs()->Add("DUE", ftDate);
    ds.FieldDefs()->Add("NAME", ftString, 20, true);
    // Makes an empty, open dataset from the field definitions alone, with no provider; the
    // definitions must be complete by now.
    ds.CreateDataSet();
    TField* qty = ds.FieldByName("qty");
    EXPECT_EQ(qty->DisplayLabel(), "QTY");
    ds.Append();
    qty->SetAsString("12");
    EXPECT_EQ(qty->AsInteger(), 12);
    for (const char* bad : {"abc", "1.5", "12x"}) {
        EXPECT_THROW(qty->SetAsString(bad), EConvertError) << bad;
        // A refused text leaves the value that was there before.
        EXPECT_EQ(qty->AsInteger(), 12);
    }
    ds.FieldByName("PRICE")->SetAsString("2.5");
    EXPECT_DOUBLE_EQ(ds.FieldByName("PRICE")->AsFloat(), 2.5);
    ds.FieldByName("DUE")->SetAsDateTime(EncodeDate(2024, 2, 29));
    EXPECT_EQ(ds.FieldByName("DUE")->AsString(), DateToStr(EncodeDate(2024, 2, 29)));
    // 30 February has the right form but is no date.
    EXPECT_THROW(ds.FieldByName("DUE")->SetAsString("2024/02/30"), EConvertError);
    // The refused post leaves the new record open, so the lines below can go on filling it in.
    EXPECT_THROW(ds.Post(), EDatabaseError); // NAME is required
    TField* name = ds.FieldByName("NAME");
    // The way the forms convert texts: handlers that show and store them changed.
    name->OnGetText = [](TField* f, std::string& text, bool) { text = "[" + f->AsString() + "]"; };
    name->OnSetText = [](TField* f, const std::string& text) { f->SetAsString(text + "!"); };
    name->SetText("abc");
    EXPECT_EQ(name->AsString(), "abc!");
    // Both handlers show here: storing added the exclamation mark, and displaying added the
    // brackets.
    EXPECT_EQ(name->DisplayText(), "[abc!]");
    qty->SetAsString(""); // an empty text clears a number
    EXPECT_TRUE(qty->IsNull());
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(Fixture, DataAwareControlsFollowTheRecord) {
    auto* src = new TDataSource(form.get());
    src->SetDataSet(ds);
    auto* ed = new TDBEdit(form.get());
    ed->SetParent(form.get());
    ed->SetDataSource(src);
    ed->SetDataField("NCONDITION");
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    ds->Open();
    EXPECT_EQ(ed->Text(), "Apple");
    ds->Next();
    EXPECT_EQ(ed->Text(), "apple");
    form->Show();
    ed->SetFocus();
    ed->SelectAll();
    TypeText(ed, "pear");
    // Typing puts the dataset into edit state by itself, without a call to Edit.
    EXPECT_EQ(ds->State(), dsEdit);
    other->SetFocus(); // leaving writes the input into the field
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "pear");
    ds->Post();
    EXPECT_EQ(ed->Text(), "pear");

    auto* cbo = new TwwDBComboBox(form.get());
    cbo->SetParent(form.get());
    // With a mapped list an item holds the shown text, a tab and the stored value, so the field
    // keeps sp_Range while the user sees Range.
    cbo->SetMapList(true);
    cbo->Items()->SetText("Range\tsp_Range\r\nList\tsp_Discrete\r\n");
    cbo->SetDataSource(src);
    cbo->SetDataField("VCONDITION");
    // This record holds sp_Range, which is the first item.
    ASSERT_TRUE(ds->Locate("NCONDITION", "月底"));
    EXPECT_EQ(cbo->Text(), "Range");
    EXPECT_EQ(cbo->ItemIndex(), 0);
    cbo->SetFocus();
    cbo->SelectItem(1);
    // Moving the focus away writes the choice to the field, as its stored value and not the shown
    // text.
    ed->SetFocus();
    EXPECT_EQ(ds->FieldByName("VCONDITION")->AsString(), "sp_Discrete");
    // Cancelling restores sp_Range, and the combo has to follow back to "Range".
    ds->Cancel();
    EXPECT_EQ(cbo->Text(), "Range");
}

TEST_F(Fixture, NavigatorHintsAndButtons) {
    // The log is shared by the whole test program, so it is emptied before its entries are
    // counted.
    ClearDialogLog();
    auto* src = new TDataSource(form.get());
    src->SetDataSet(ds);
    auto* nav = new TDBNavigator(form.get());
    nav->SetParent(form.get());
    nav->SetDataSource(src);
    EXPECT_EQ(nav->ButtonHint(nbFirst), "First record");
    nav->SetButtonHint(nbNext, "下一笔");
    EXPECT_EQ(nav->ButtonHint(nbNext), "下一笔");
    // Hints are kept by button position. The next button is third after first and prior, so
    // setting its hint makes the list three long.
    EXPECT_EQ(nav->Hints()->Count(), 3);
    ds->Open();
    // Opening leaves the dataset on the first record, where there is nothing before it.
    EXPECT_FALSE(nav->ButtonEnabled(nbPrior));
    nav->BtnClick(nbNext);
    EXPECT_EQ(ds->RecNo(), 2);
    nav->BtnClick(nbDelete); // the confirmation is answered with Cancel
    EXPECT_EQ(ds->RecordCount(), 4);
    ASSERT_EQ(DialogLog().size(), 1u);
    EXPECT_EQ(DialogLog()[0].Text, "Delete record?");
}

TEST(ButtonCombo, EmbeddedButtonWithItsGlyph) {
    std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
    auto* c = new TKvBtnDBCombo(form.get());
    c->SetParent(form.get());
    c->SetWidth(120);
    ASSERT_NE(c->Button(), nullptr);
    // The button sits flush with the combo's right edge.
    EXPECT_EQ(c->Button()->Left() + c->Button()->Width(), 120);
    TBitmap glyph(16, 16, clRed);
    c->Button()->SetGlyph(&glyph);
    EXPECT_EQ(c->Button()->NumGlyphs(), 1);
    c->Button()->SetNumGlyphs(2);
    int clicks = 0;
    c->OnButtonClick = [&](TObject* s) {
        // The sender is the combo, not the inner button, so a form's handler sees the control it
        // placed.
        EXPECT_EQ(s, c);
        ++clicks;
    };
    ClickControl(c->Button());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->FindComponent("Button"), nullptr); // owned by the combo, not the form
}

TEST(DataSetDescription, IndexAndProviderFromTheDescription) {
    SchemeProvider provider;
    const char* text = R"(object frmProbe: TForm
  object MainMidas: TLocalConnection
  end
  object ClientDataSet1: TwwClientDataSet
    Active = True
    RemoteServer = MainMidas
    ProviderName = 'pvdConSave'
    IndexName = 'Index1'
    StoreDefs = True
    IndexDefs = <
      item
        Name = 'Index1'
        Fields = 'NCONDITION;CREATOR;PROGRAMME'
      end>
    object ClientDataSet1NCONDITION: TStringField
      FieldName = 'NCONDITION'
      DisplayLabel = '方案名称'
      Size = 40
    end
  end
end
)";
    std::unique_ptr<TForm, TFreeDeleter> f(New<TForm>(nullptr));
    // The provider must be there when the dataset opens at the end of loading.
    auto* server = new TLocalConnection(f.get());
    server->SetName("MainMidas");
    server->RegisterProvider("pvdConSave", &provider);
    // Cuts the connection out of the text, since it exists already, and puts the form's header
    // back in front of the remainder.
    const char* body = std::strstr(text, "  object ClientDataSet1");
    std::string rest = std::string("object frmProbe: TForm\n") + body;
    ReadComponent(*f, ParseFormDescription(rest, "TfrmProbe"), "TfrmProbe");
    auto* ds = dynamic_cast<TwwClientDataSet*>(f->FindComponent("ClientDataSet1"));
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(ds->Active());
    // The provider sends six columns, but a field listed in the description replaces the automatic
    // ones.
    EXPECT_EQ(ds->FieldCount(), 1); // only the field of the description
    EXPECT_EQ(ds->FieldByName("NCONDITION")->DisplayLabel(), "方案名称");
    ds->First();
    // The provider's first row is another one, so this shows that the described index is in use.
    EXPECT_EQ(ds->FieldByName("NCONDITION")->AsString(), "Apple");
}
