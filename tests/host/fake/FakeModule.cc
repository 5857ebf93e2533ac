// A small module for the host's tests, written against the host SDK alone.
// Its form starts by asking the host's work-center object what a module form
// asks, and the host value of the context chooses how it behaves:
//   ""        a host command of mode 1 or more submits: ResultCode 1 and a
//             ResultValue with what the form learned; mode 0 only fills
//   "stay"    the form never closes by itself
//   "refuse"  CreateForm answers -1
//   "throw"   CreateForm raises
//   "lookup"  a submitting command also looks up purchase orders (F2GetData)
//             of the order type given as control value sp01
//   "help"    a submitting command also asks for help (CallHelp)
//   "ask"     the start asks the user a catalogue question in a message box,
//             as a module form does through the platform's dialogs
#include <string>

#include "kelm44/Controller.h"
#include "kelm44/Dispatch.h"
#include "platform/vcl/Dialogs.h"

namespace {

using kv::Variant;

class TFakeController : public kv::TDLLBaseController {
public:
    ~TFakeController() override { FreeForm(); }

    std::u16string GetVersion() override { return form_ ? u"fake-1.0" : u""; }
    kv::WordBool GetVisible() override { return form_ && visible_ ? kv::WordTrue : kv::WordFalse; }
    void SetVisible(kv::WordBool value) override {
        if (!form_) return;
        visible_ = value != 0;
        visible_ ? DoFormShow(nullptr) : DoFormHide(nullptr);
    }
    std::int32_t GetHandle() override { return form_ ? 0x1234 : 0; }

    std::int32_t CreateForm(Variant params) override {
        if (!form_) {
            form_ = true;
            resultCode_ = 0;
            resultValue_ = Variant();
            DoFormCreate(nullptr);
        }
        if (!params.IsArray() || kv::VarArrayHighBound(params, 1) < 4) return -1;
        user_ = kv::VarToStr(params[0]);
        company_ = kv::VarToStr(params[1]);
        systemDb_ = kv::VarToStr(params[2]);
        behaviour_ = kv::VarToStr(params[4]);
        if (behaviour_ == "throw") throw kv::Exception("the fake form cannot be built");
        Learn();
        if (behaviour_ == "ask") Ask();
        return behaviour_ == "refuse" ? -1 : 0;
    }

    std::int32_t ApplyCommand(Variant value) override {
        if (!form_ || !value.IsArray()) return -1;
        return Apply(value[1]);
    }
    std::int32_t ExecCommand(std::int32_t kind, std::int32_t, Variant value) override {
        if (!form_ || kind != 5) return -1;
        return Apply(value);
    }
    Variant ShowModal() override { return Variant(form_ ? 1 : 2); }
    void FreeForm() override {
        if (form_) Destroy();
    }
    std::int32_t GetInfo(Variant& info) override {
        if (!form_) return -1;
        info =
            kv::VarArrayOf({Variant(user_), Variant(company_), Variant("KELM44"), Variant(name_)});
        return 0;
    }
    bool IsFormFreed() override { return !form_; }

private:
    void Learn() {
        Variant counter = kv::GetProperty(Manager, "Com_Counter");
        Variant validator = kv::GetProperty(Manager, "Com_Validator");
        Variant row;
        Variant found = kv::CallMethod(validator, "CheckValue", "ADMMB", "01", systemDb_,
                                       kv::VarArrayOf({Variant("KELM44")}), Variant::ByRef(row));
        name_ = found.ToBool() ? kv::VarToStr(row[0]) : "";
        Variant info = kv::CallMethod(counter, "GetSysInfo", company_);
        learned_ = name_ + "; " + std::to_string(kv::VarArrayHighBound(info, 2) + 1) +
                   " system settings; version type " +
                   kv::VarToStr(kv::GetProperty(Manager, "VersionType")) + "; " +
                   kv::VarToStr(kv::CallMethod(Manager, "GetMessage", "E", "000036"));
    }

    void Ask() {
        std::string text = kv::VarToStr(kv::CallMethod(Manager, "GetMessage", "W", "000014"));
        int r = kv::MessageDlg(text, kv::mtConfirmation, kv::TMsgDlgButtons{kv::mbYes, kv::mbNo});
        learned_ += r == kv::mrYes ? "; asked: Yes" : r == kv::mrNo ? "; asked: No" : "; asked: ?";
    }

    std::int32_t Apply(const Variant& command) {
        try {
            int mode = command[0].ToInt();
            const Variant& data = command[1][1];
            std::string values;
            if (data.IsArray())
                for (int i = 0; i <= kv::VarArrayHighBound(data[0], 1); ++i)
                    values += kv::VarToStr(data[0][i][1]) + "=" + kv::VarToStr(data[1][i]) + ";";
            if (mode < 1) return 0;
            resultCode_ = 1;
            std::string text = learned_ + "; values " + values;
            if (behaviour_ == "lookup") text += "; lookup " + Lookup(data);
            if (behaviour_ == "help")
                kv::CallMethod(Manager, "CallHelp",
                               kv::VarArrayOf({Variant("KEL"), Variant("1440000")}));
            resultValue_ = Variant(text);
            Destroy();
            return 0;
        } catch (const std::exception&) {
            return -1;
        }
    }

    std::string Lookup(const Variant& data) {
        std::string type = data.IsArray() ? kv::VarToStr(data[1][0]) : "";
        std::vector<Variant> r(19, Variant(""));
        r[0] = Variant("PURTC");
        r[1] = Variant("01");
        r[2] = kv::VarArrayOf({Variant(type), Variant("")});
        r[3] = Variant(true);
        r[5] = Variant(company_);
        r[6] = Variant(systemDb_);
        r[7] = Variant(0x1234);
        r[8] = Variant(1);
        r[9] = Variant(false);
        r[10] = Variant(1);
        r[17] = Manager;
        r[18] = Variant(user_);
        Variant rows = kv::CallMethod(kv::GetProperty(Manager, "Com_F2Window"), "F2GetData",
                                      kv::VarArrayOf(std::move(r)));
        if (!rows.IsArray()) return "none";
        return std::to_string(kv::VarArrayHighBound(rows, 1) + 1) + " rows, first " +
               kv::VarToStr(rows[0][0]) + "-" + kv::VarToStr(rows[0][1]);
    }

    void Destroy() {
        ResultCode = resultCode_;
        ResultValue = resultValue_;
        form_ = false;
        visible_ = false;
        DoFormDestroy(nullptr);
    }

    bool form_ = false, visible_ = false;
    std::string user_, company_, systemDb_, behaviour_, name_, learned_;
    std::int32_t resultCode_ = 0;
    Variant resultValue_;
};

} // namespace

extern "C" kv::TDLLBaseController* GetController() {
    return new TFakeController;
}
