/*
 * Checks what controls tell their peers, first when the peers are made and then as the controls
 * change. A recording widgetset supplies a peer for each kind of control under test, and these
 * peers all write into its one log. The test sets properties before any peer exists, creates the
 * peers and looks for the replayed state. It then clears the log and compares later notifications
 * in exact order.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ChoiceCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Headless.h"
#include "platform/vcl/ListCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/PageControl.h"
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Peers that write down what they are told, one class per control kind.
using Log = std::vector<std::string>;

// The peer borrows the widgetset's log and must not outlive it. The same holds for the recorders
// below.
struct EditRec : TEditPeer {
    Log* log;
    explicit EditRec(Log* l) : log(l) {}
    void SetText(const std::string& t) override { log->push_back("text " + t); }
    void SetReadOnly(bool v) override {
        log->push_back(std::string("readonly ") + (v ? "1" : "0"));
    }
    void SetMaxLength(int n) override { log->push_back("max " + std::to_string(n)); }
};
struct CheckRec : TCheckBoxPeer {
    Log* log;
    explicit CheckRec(Log* l) : log(l) {}
    void SetState(TCheckBoxState s) override { log->push_back("state " + std::to_string(s)); }
};
// The captions go into one entry, so a change to the tabs shows as a new full list.
struct PageRec : TPageControlPeer {
    Log* log;
    explicit PageRec(Log* l) : log(l) {}
    void SetTabs(const std::vector<std::string>& t) override {
        std::string s = "tabs";
        for (auto& c : t)
            s += " " + c;
        log->push_back(s);
    }
    void SetTabIndex(int i) override { log->push_back("tab " + std::to_string(i)); }
};
struct GlyphRec : TGlyphPeer {
    Log* log;
    explicit GlyphRec(Log* l) : log(l) {}
    void SetDown(bool d) override { log->push_back(std::string("down ") + (d ? "1" : "0")); }
    // Logs the bitmap's width and the number of images, which is enough to tell the two calls made
    // for one SetGlyph apart.
    void SetGlyph(const TBitmap& g, int n) override {
        log->push_back("glyph " + std::to_string(g.Width()) + " " + std::to_string(n));
    }
};
struct ListRec : TListPeer {
    Log* log;
    explicit ListRec(Log* l) : log(l) {}
    void SetItems(const TStrings& items) override { log->push_back("items " + items.CommaText()); }
    void SetItemIndex(int i) override { log->push_back("index " + std::to_string(i)); }
};

// The factories capture this object's address, so it must stay in place while it is registered and
// while its peers live. Several are registered for a base class, such as TCustomEdit, and also
// serve derived controls such as TMaskEdit.
struct RecordingWidgetset : TWidgetset {
    Log log;
    RecordingWidgetset() {
        RegisterPeer(TCustomEdit::StaticClass(),
                     [this](TControl&) -> std::unique_ptr<TControlPeer> {
                         return std::make_unique<EditRec>(&log);
                     });
        RegisterPeer(TCustomCheckBox::StaticClass(),
                     [this](TControl&) -> std::unique_ptr<TControlPeer> {
                         return std::make_unique<CheckRec>(&log);
                     });
        RegisterPeer(TPageControl::StaticClass(),
                     [this](TControl&) -> std::unique_ptr<TControlPeer> {
                         return std::make_unique<PageRec>(&log);
                     });
        RegisterPeer(TSpeedButton::StaticClass(),
                     [this](TControl&) -> std::unique_ptr<TControlPeer> {
                         return std::make_unique<GlyphRec>(&log);
                     });
        RegisterPeer(TCustomComboBox::StaticClass(),
                     [this](TControl&) -> std::unique_ptr<TControlPeer> {
                         return std::make_unique<ListRec>(&log);
                     });
    }
};

// Looks for a whole entry anywhere in the log, so the checks after creation do not depend on the
// order of the replay or on other entries.
bool Has(const Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

} // namespace

TEST(ControlPeers, ReplayedWhenMadeAndToldOfEveryChange) {
    RecordingWidgetset ws;
    SetWidgetset(&ws);
    {
        // The inner scope destroys the form, and the peers with it, while the widgetset and its
        // log still exist.
        std::unique_ptr<TForm, TFreeDeleter> form(New<TForm>(nullptr));
        auto* me = new TMaskEdit(form.get());
        me->SetParent(form.get());
        me->SetEditMask("9999/99/99;1; ");
        me->SetReadOnly(true);
        auto* chk = new TCheckBox(form.get());
        chk->SetParent(form.get());
        chk->SetChecked(true);
        auto* pc = new TPageControl(form.get());
        pc->SetParent(form.get());
        for (const char* c : {"基本选项", "系统选项"}) {
            auto* t = new TTabSheet(form.get());
            t->SetCaption(c);
            t->SetPageControl(pc);
        }
        auto* sb = new TSpeedButton(form.get());
        sb->SetParent(form.get());
        // A group index lets the button stay down when clicked, which gives the "down 1" entry
        // later.
        sb->SetGroupIndex(1);
        auto* cb = new TComboBox(form.get());
        cb->SetParent(form.get());
        cb->Items()->SetCommaText("a,b");
        cb->SetItemIndex(1);

        form->CreatePeers();                         // everything held so far is replayed
        EXPECT_TRUE(Has(ws.log, "text     /  /  ")); // the blank template, not the Text
        EXPECT_TRUE(Has(ws.log, "readonly 1"));
        // The limit comes from the mask, not from a call here: 9999/99/99 has ten positions,
        // slashes included.
        EXPECT_TRUE(Has(ws.log, "max 10"));
        EXPECT_TRUE(Has(ws.log, "state 1"));
        EXPECT_TRUE(Has(ws.log, "tabs 基本选项 系统选项"));
        EXPECT_TRUE(Has(ws.log, "items a,b"));
        EXPECT_TRUE(Has(ws.log, "index 1"));

        // The comparison below is for the complete log, so the replayed entries have to go first.
        ws.log.clear();
        // No entry in the expected log belongs to this line, which is how the refused typing is
        // checked.
        TypeText(me, "x"); // read-only: nothing
        me->SetReadOnly(false);
        me->SetText("20240305");
        chk->Click();
        pc->Pages(1)->SetTabVisible(false);
        sb->Click();
        // At 32 by 16 the bitmap holds two square images. The peer gets it first with the count 1
        // and then with 2, hence two glyph entries.
        TBitmap g(32, 16);
        sb->SetGlyph(&g);
        cb->SelectItem(0);
        // The entries follow the calls above. The click unchecks the box (state 0), and hiding the
        // second page sends the shorter tab list and then the active index 0. The text arrives
        // with its slashes, as the edit shows it.
        EXPECT_EQ(ws.log, (Log{"readonly 0", "text 2024/03/05", "state 0", "tabs 基本选项", "tab 0",
                               "down 1", "glyph 32 1", "glyph 32 2", "index 0"}));
    }
    // The setting is global and points at a local object, so it must be reset before the test
    // returns.
    SetWidgetset(nullptr);
}
