// The date condition dialog on the purchase order form, against the
// application server created in process and the host's own validator over
// the demo database: saving, replacing, restoring and deleting a scheme with
// its date rules.
#include "BatchFixture.h"

#include "host/services/ErpDatabase.h"
#include "host/services/ValidatorService.h"
#include "jobforms/GeneConditionCF.h"
#include "jobforms/Kelm44CF.h"
#include "lib/TallivoxServer.h"
#include "platform/vcl/Headless.h"

namespace kelm44::test {
namespace {

using Strings = std::vector<std::string>;

// Drives the date dialog with scripted answers, so each test presses one button and then reads the
// scheme list, the GENES table and the recorded box captions. The host's own validator checks the
// scheme names; other checks still reach the recorder that the base fixture set up.
class GeneCondition : public BatchFixture {
protected:
    void SetUp() override {
        BatchFixture::SetUp();
        tallivox::RegisterLocalFactory();
        auto context = std::make_shared<kvhost::TServiceContext>();
        context->Database = std::make_shared<kvhost::TErpDatabase>(ConnectString());
        validator = std::make_shared<kvhost::TValidatorService>(context);
        // Scheme names are checked by the host against the schemes the server keeps.
        auto fake = host.Validator;
        // The fixture's validator object was taken into fake beforehand, so replacing the property
        // does not lose it. Each run of this getter builds a new recorder around the same two
        // targets.
        host.Manager->AddProperty("Com_Validator", [this, fake] {
            auto v = std::make_shared<TRecorder>();
            // The setters drop what is assigned, so writing ProductID or BaseLimited reaches
            // neither validator.
            v->AddProperty("ProductID", {}, [](const kv::Variant&) {});
            v->AddProperty("BaseLimited", {}, [](const kv::Variant&) {});
            auto forward = [this, fake](std::span<kv::Variant> a) {
                // The first argument picks the target: GENES goes to the real validator,
                // everything else to fake. Both branches are cast to the common base because the
                // conditional operator needs one type for its result.
                auto& target = kv::VarToStr(a[0]) == "GENES"
                                   ? static_cast<kv::DispatchObject&>(*validator)
                                   : static_cast<kv::DispatchObject&>(*fake);
                return target.Invoke("CheckValue", kv::InvokeKind::Method, a);
            };
            v->AddMethod("CheckValue", forward);
            return kv::Variant(kv::DispatchPtr(v));
        });
    }
    TfrmKelm44* Form() {
        // DS must stay in step with the SQL below, which looks for the saved row under CREATOR =
        // 'DS'.
        auto* f = Batch<TfrmKelm44>(kv::VarArrayOf({"DS", "DEMO01", "TOVRENSYS", 0, "extra"}));
        f->Show();
        // Drops what opening the form may have logged, so that later reads of the log see only the
        // test's own boxes.
        kv::ClearDialogLog();
        return f;
    }
    static bool Listed(const TfrmBaseGene* f, const std::string& name) {
        const Strings c = Captions(f);
        return std::find(c.begin(), c.end(), name) != c.end();
    }
    // Returns copies of the captions, so a list taken before a step can still be compared after
    // the step has changed the list view.
    static Strings Captions(const TfrmBaseGene* f) {
        Strings out;
        f->lstCondition->Items()->ForEach(
            [&](const kv::TListItem& item) { out.push_back(item.Caption()); });
        return out;
    }
    static void Select(TfrmBaseGene* f, const std::string& caption) {
        // ForEach hands out const items while SetSelected wants a mutable pointer, hence the cast.
        // When no caption matches, the selection stays as it was.
        f->lstCondition->Items()->ForEach([&](const kv::TListItem& item) {
            if (item.Caption() == caption)
                f->lstCondition->SetSelected(const_cast<kv::TListItem*>(&item));
        });
    }
    // Answers the dialog: name, then per box the answer, and a look at the dialog.
    kv::TModalResponder Answer(const std::string& name, int boxAnswer,
                               std::function<void(TfrmGeneCondition&)> look = {}) {
        // Copies the name, the answer and the look, so the responder does not depend on the
        // caller's arguments. It is entered again while btnOk->Click() is still running if the
        // dialog raises a message box; the cast tells the two apart.
        return [=, this](kv::TCustomForm& form) {
            if (auto* d = dynamic_cast<TfrmGeneCondition*>(&form)) {
                ++dialogs;
                if (look) look(*d);
                d->edConName->SetText(name);
                d->btnOk->Click();
                // mrNone after OK means the dialog refused to close. Cancelling it here ends the
                // modal run, which would otherwise have no further answer.
                if (d->ModalResult() == kv::mrNone) d->btnCancel->Click();
                return;
            }
            boxes.push_back(form.Caption());
            form.SetModalResult(boxAnswer);
        };
    }
    std::shared_ptr<kvhost::TValidatorService> validator;
    int dialogs = 0;
    // Captions of the forms other than the date dialog, in order of appearance. They add up over
    // several answers within a test unless the test clears them.
    Strings boxes;
};

TEST_F(GeneCondition, TheDialogListsTheDateConditionsWithInactiveRules) {
    TfrmKelm44* f = Form();
    const Strings before = Captions(f);
    std::string rule;
    Strings items;
    bool groupEnabled = false, rangeShown = false;
    // The look copies the dialog's state into locals while it is open, and the checks after the
    // click use those locals instead of the dialog.
    kv::TResponderScope answer(Answer("", kv::mrOk, [&](TfrmGeneCondition& d) {
        EXPECT_EQ(d.Caption(), f->Caption());
        EXPECT_EQ(d.DateFieldList, f->DateFieldNames);
        EXPECT_EQ(d.ExcludedCount, 4);
        for (int i = 0; i < d.cbodatecondition->Items()->Count(); ++i)
            items.push_back(d.cbodatecondition->Items()->Get(i));
        groupEnabled = d.gbDateFields->Enabled();
        rangeShown = d.pnSp->Visible() && !d.pnEdit->Visible();
        rule = f->DateRules->Get(0);
    }));
    f->btnInsert->Click();
    // DateFieldNames lists five controls, but only the caption of sp02 is offered as a condition.
    EXPECT_EQ(items, Strings{"选采购日期"});
    EXPECT_TRUE(groupEnabled);
    EXPECT_TRUE(rangeShown);
    // An octal escape ends after three digits, so \0030 is the separator \003 followed by the
    // digit 0. The fields are 0, the control name, N and four zeros for the begin date, the same
    // for the end date, and D.
    EXPECT_EQ(rule, "0\003sp02\003N\0030\0030\0030\0030\003N\0030\0030\0030\0030\003D");
    // The blank name was refused and the dialog cancelled: nothing saved.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Captions(f), before);
}

TEST_F(GeneCondition, ASchemeIsSavedWithItsRuleReplacedRestoredAndDeleted) {
    TfrmKelm44* f = Form();
    f->sp02->BeginEdit()->SetText("2026/12/01");
    f->sp02->EndEdit()->SetText("2026/12/31");
    {
        kv::TResponderScope answer(Answer("十二月", kv::mrOk, [](TfrmGeneCondition& d) {
            d.spDate_B->Click(); // the begin date moves
            d.seSetDay_B1->SetFocus();
            d.seSetDay_B1->SetText("1");
            // The change handler is called by hand after the index is set, so that it runs with
            // the new index.
            d.cboSetDay_B1->SetItemIndex(1);
            d.cboSetDay_B1->OnChange(d.cboSetDay_B1);
        }));
        f->btnInsert->Click();
    }
    EXPECT_TRUE(Listed(f, "十二月"));
    EXPECT_TRUE(boxes.empty());
    // Only the begin group differs from the inactive rule: its N became Y, followed by the typed 1
    // and the item index 1. The end group keeps N and its zeros.
    EXPECT_EQ(f->DateRules->Get(0),
              "0\003sp02\003Y\0031\0031\0030\0030\003N\0030\0030\0030\0030\003D");
    // The size after the first save is the reference: replacing must leave it unchanged, and
    // deleting must lower it by one.
    const std::size_t listed = Captions(f).size();
    const auto saved = Rows("SELECT VCONDITION, ISDEFAULT FROM GENES WHERE NCONDITION = '十二月' "
                            "AND CREATOR = 'DS' AND PROGRAMME = 'KELM44'");
    ASSERT_EQ(saved.size(), 1u);
    // A scheme saved for the first time carries N here; the same query after the replacement
    // expects Y.
    EXPECT_EQ(saved[0][1], "N");

    // The same name again: the question, then the replacement.
    f->sp02->EndEdit()->SetText("2026/12/30");
    {
        kv::TResponderScope answer(Answer("十二月", kv::mrOk));
        f->btnInsert->Click();
    }
    // The first save raised no box, so this one is the question about the existing name.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Captions(f).size(), listed);
    const auto replaced = Rows("SELECT VCONDITION, ISDEFAULT FROM GENES WHERE NCONDITION = "
                               "'十二月' AND CREATOR = 'DS' AND PROGRAMME = 'KELM44'");
    ASSERT_EQ(replaced.size(), 1u);
    // The end date went from the 31st to the 30th between the two saves, so the stored condition
    // text has to differ.
    EXPECT_NE(replaced[0][0], saved[0][0]);
    EXPECT_EQ(replaced[0][1], "Y");

    // Declining the replacement keeps the dialog open; cancelling it saves nothing.
    {
        kv::TResponderScope answer(Answer("十二月", kv::mrCancel));
        f->btnInsert->Click();
    }
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Rows("SELECT VCONDITION FROM GENES WHERE NCONDITION = '十二月'"), (std::vector<Strings>{{replaced[0][0]}}));

    // Restored: the panel gets the saved dates back.
    f->sp02->BeginEdit()->SetText("");
    f->sp02->EndEdit()->SetText("");
    Select(f, "十二月");
    f->btnOpenClick(f->btnOpen);
    EXPECT_FALSE(f->sp02->EndEdit()->Text().empty());

    Select(f, "十二月");
    {
        // A separate responder says yes to the delete question; it does not go through Answer and
        // leaves boxes untouched.
        kv::TResponderScope answer([](kv::TCustomForm& box) { box.SetModalResult(kv::mrYes); });
        f->btnDeleteClick(f->btnDelete);
    }
    EXPECT_FALSE(Listed(f, "十二月"));
    EXPECT_EQ(Captions(f).size(), listed - 1);
    EXPECT_TRUE(Rows("SELECT 1 FROM GENES WHERE NCONDITION = '十二月'").empty());
}

TEST_F(GeneCondition, BlankAndOverlongNamesAreRefusedInTheDialog) {
    TfrmKelm44* f = Form();
    const Strings before = Captions(f);
    // The second name has eleven characters, yet the limit in the message is 20. It is too long
    // only if a character counts for more than one, for example 22 at two bytes each.
    for (const char* name : {"   ", "一二三四五六七八九十十"}) {
        SCOPED_TRACE(name);
        // Cleared in each round, so the count of one below belongs to the current name alone.
        boxes.clear();
        Strings shown;
        kv::TResponderScope answer(Answer(name, kv::mrOk));
        f->btnInsert->Click();
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Captions(f), before);
    }
    // The two refusals are read from the end of the log, in loop order: the blank name first, then
    // the overlong one.
    const std::vector<kv::TDialogRecord> log = kv::DialogLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[log.size() - 2].Text.find("方案名不可空白!"), std::string::npos);
    EXPECT_NE(log.back().Text.find("方案名长度不可大于20!"), std::string::npos);
}

TEST_F(GeneCondition, EnterMovesOnAndCancelGivesThreeEmptyTexts) {
    TfrmKelm44* f = Form();
    kv::Variant result;
    kv::TResponderScope answer([&](kv::TCustomForm& form) {
        auto* d = dynamic_cast<TfrmGeneCondition*>(&form);
        // A failed ASSERT leaves only this lambda, not the test, so the checks on the result below
        // would still run.
        ASSERT_NE(d, nullptr);
        d->edConName->SetFocus();
        // Enter in the name edit only moves the focus to OK and does not press it; the dialog is
        // still open for the Cancel click.
        kv::PressKey(d->edConName, kv::VK_RETURN);
        EXPECT_EQ(d->ActiveControl(), d->btnOk);
        d->btnCancel->Click();
    });
    // Called directly instead of through btnInsert, because the button would hide the returned
    // array. Cancelling still yields an array, with empty texts at 0 to 2.
    result = AskDateConditions(f->DateFieldNames, f, 4);
    ASSERT_TRUE(result.IsArray());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kv::VarToStr(result[i]), "");
}

} // namespace
} // namespace kelm44::test
