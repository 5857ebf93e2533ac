/*
 * Checks how controls drive their platform peers and how a parent lays out its children. The
 * recording fixture installs a widgetset whose peers write their calls into one shared log;
 * controls get their peers when the form is shown, hand over their current state then, and pass on
 * later changes one by one. Without a widgetset a shown form has no peers, and the layout test
 * runs in that state.
 */
#include "TestClasses.h"
#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// Records every call a control makes on its peer as "name.Call(args)".
class TRecordingPeer : public TFormPeer {
public:
    TRecordingPeer(TControl& c, std::vector<std::string>& log) : c_(c), log_(log) {}
    void SetParent(TControlPeer* p) override {
        // The cast holds because the fixture registers this peer type alone, so a parent's peer is
        // a recording one too.
        Log("SetParent", p ? static_cast<TRecordingPeer*>(p)->c_.Name() : "-");
    }
    void SetBounds(int l, int t, int w, int h) override {
        Log("SetBounds", std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) +
                             "," + std::to_string(h));
    }
    void SetVisible(bool v) override { Log("SetVisible", std::to_string(v)); }
    void SetEnabled(bool v) override { Log("SetEnabled", std::to_string(v)); }
    void SetText(const std::string& s) override { Log("SetText", s); }
    void SetColor(TColor c) override { Log("SetColor", ColorToString(c)); }
    void SetFont(const TFont& f) override { Log("SetFont", f.Name()); }
    void SetHint(const std::string& h, bool show) override {
        Log("SetHint", h + "," + std::to_string(show));
    }
    void SetWindowState(TWindowState s) override { Log("SetWindowState", std::to_string(s)); }

private:
    // The name is read at the time of the call, so an entry shows what the control was called
    // then.
    void Log(const char* call, const std::string& args) {
        log_.push_back(c_.Name() + "." + call + "(" + args + ")");
    }
    TControl& c_;
    std::vector<std::string>& log_;
};

struct Recording : ::testing::Test {
    std::vector<std::string> log;
    TWidgetset ws;
    void SetUp() override {
        // Registered for TControl, the base class, so buttons, labels, panels and the form get
        // recording peers alike.
        ws.RegisterPeer(TControl::StaticClass(),
                        [this](TControl& c) { return std::make_unique<TRecordingPeer>(c, log); });
        SetWidgetset(&ws);
    }
    // ws dies with the fixture, so the global pointer to it must be cleared before that.
    void TearDown() override { SetWidgetset(nullptr); }
    bool Has(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
};

} // namespace

TEST(Headless, NoPeers) {
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    f->Show();
    EXPECT_EQ(f->Peer(), nullptr);
    EXPECT_EQ(f->btnOk->Peer(), nullptr);
}

TEST_F(Recording, PeersGetEverythingWhenMadeAndEveryChangeAfter) {
    Owned<TfrmTestBase> f(New<TfrmTestBase>(nullptr));
    f->btnOk->SetHint("Submit");
    EXPECT_TRUE(log.empty()); // nothing shown yet, no peers
    f->Show();
    ASSERT_NE(f->btnOk->Peer(), nullptr);
    // Replay at creation: the parent first, then what the control holds.
    EXPECT_TRUE(Has("btnOk.SetParent(frmTestBase)"));
    EXPECT_TRUE(Has("btnOk.SetText(确定)"));
    EXPECT_TRUE(Has("btnOk.SetHint(Submit,0)"));
    EXPECT_TRUE(Has("btnOk.SetFont(宋体)"));
    EXPECT_TRUE(Has("lblTitle.SetParent(pnlTop)"));
    EXPECT_TRUE(Has("frmTestBase.SetText(Base)"));
    EXPECT_TRUE(Has("frmTestBase.SetWindowState(0)"));

    log.clear();
    f->btnOk->SetCaption("Go");
    // Setting the same caption again must not reach the peer: log[1] below is already the
    // SetBounds entry.
    f->btnOk->SetCaption("Go");
    f->btnOk->SetBounds(1, 2, 3, 4);
    f->btnOk->SetEnabled(false);
    f->SetWindowState(wsMinimized);
    f->Font()->SetName("Tahoma"); // reaches the children that follow the form's font
    EXPECT_EQ(log[0], "btnOk.SetText(Go)");
    EXPECT_EQ(log[1], "btnOk.SetBounds(1,2,3,4)");
    EXPECT_EQ(log[2], "btnOk.SetEnabled(0)");
    EXPECT_EQ(log[3], "frmTestBase.SetWindowState(1)");
    EXPECT_TRUE(Has("frmTestBase.SetFont(Tahoma)"));
    EXPECT_TRUE(Has("btnOk.SetFont(Tahoma)"));

    // A control added to a shown form gets its peer at once.
    log.clear();
    auto* extra = new TButton(f.get());
    extra->SetName("btnNew");
    extra->SetParent(f->pnlTop);
    EXPECT_TRUE(Has("btnNew.SetParent(pnlTop)"));
    // No caption was set, so the button shows its name.
    EXPECT_TRUE(Has("btnNew.SetText(btnNew)"));
}

TEST(Layout, AlignAndAnchorsFollowTheParent) {
    Owned<TForm> f(New<TForm>(nullptr));
    f->SetBounds(0, 0, 400, 300);
    auto add = [&](TAlign a, int size) {
        auto* p = new TTestPanel(f.get());
        p->SetBounds(0, 0, size, size);
        p->SetParent(f.get());
        p->SetAlign(a);
        return p;
    };
    TTestPanel* top = add(alTop, 30);
    TTestPanel* bottom = add(alBottom, 40);
    TTestPanel* left = add(alLeft, 50);
    TTestPanel* client = add(alClient, 10);
    auto* ok = new TButton(f.get());
    ok->SetParent(f.get());
    ok->SetBounds(300, 250, 75, 25);
    ok->SetAnchors({akRight, akBottom});
    // Growing by 100 each way keeps the button's distance of 25 from the right and bottom edges:
    // left is 500 - 25 - 75 = 400 and top is 400 - 25 - 25 = 350. The client panel gets what the
    // others leave, 500 - 50 wide and 400 - 30 - 40 high.
    f->SetBounds(0, 0, 500, 400);
    EXPECT_EQ(top->Width(), 500);
    EXPECT_EQ(bottom->Top(), 360);
    EXPECT_EQ(left->Height(), 400 - 30 - 40);
    EXPECT_EQ(client->Left(), 50);
    EXPECT_EQ(client->Width(), 450);
    EXPECT_EQ(client->Height(), 330);
    EXPECT_EQ(ok->Left(), 400);
    EXPECT_EQ(ok->Top(), 350);
}
