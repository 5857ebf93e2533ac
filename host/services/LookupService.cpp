#include "host/services/LookupService.h"

#include "host/services/AnswerScript.h"
#include "host/services/ErpDatabase.h"
#include "host/services/HostDialogs.h"
#include "host/services/LookupTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

// The highest index a request must have: 0 to 6, so seven elements.
constexpr int RequestMinHigh = 6; // up to the system database

const kv::Variant& Element(const kv::VarArray& a, int i) {
    return a[i].Target();
}

std::string ParamsText(const std::vector<std::string>& p) {
    std::string s = "[";
    for (size_t i = 0; i < p.size(); ++i)
        s += (i ? ", " : "") + p[i];
    return s + "]";
}

// The column captions of a lookup window's rows.
std::vector<std::string> LookupColumns(const TLookupDef& def, const std::string& codePage) {
    const bool cht = codePage == "950", eng = codePage == "437";
    if (kv::SameText(def.Table, "PURTC")) {
        if (eng) return {"Order type", "Order number"};
        return {cht ? "單別" : "单别", cht ? "單號" : "单号"};
    }
    if (kv::SameText(def.Table, "KVTMA")) {
        if (eng) return {"Code", "Name", "Mobile", "E-mail"};
        return {cht ? "代號" : "代号", "姓名", cht ? "手機" : "手机", cht ? "郵件" : "邮件"};
    }
    return {};
}

// The window's title: what is looked up, in the interface language.
std::string LookupTitle(const TLookupDef& def, const std::string& codePage) {
    const bool cht = codePage == "950", eng = codePage == "437";
    if (kv::SameText(def.Table, "PURTC"))
        return eng ? "Purchase orders" : cht ? "採購單查詢" : "采购单查询";
    if (kv::SameText(def.Table, "KVTMA")) return eng ? "Users" : cht ? "使用者查詢" : "用户查询";
    return std::string(def.Table) + " " + std::string(def.Kind);
}

} // namespace

TLookupService::TLookupService(std::shared_ptr<TServiceContext> context)
    : TServiceObject("Com_F2Window", std::move(context)) {
    Member("F2GetData", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("F2GetData", a, 1);
        return F2GetData(a[0].Target());
    });
    Member("GetPhrase", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("GetPhrase", a, 2);
        CheckSystemDb(a[1]);
        return GetPhrase(TextArg(a, 0));
    });
    Member("ShowInputDay", [this](std::span<kv::Variant> a) {
        kv::RequireArgs("ShowInputDay", a, 1);
        return ShowInputDay(a[0].Target());
    });
}

kv::Variant TLookupService::F2GetData(const kv::Variant& request) {
    if (!request.IsArray() || request.Array().DimCount() != 1 ||
        request.Array().HighBound(1) < RequestMinHigh || request.Array().LowBound(1) != 0)
        throw kv::EOleError("the lookup request must be an array [table, kind, parameters, "
                            "multiple, text, company, system database, ...]");
    const kv::VarArray& r = request.Array();
    auto text = [&](int i) {
        const kv::Variant& v = Element(r, i);
        if (v.IsArray()) throw kv::EOleError("element " + std::to_string(i) + " must be a text");
        return kv::VarToStr(v);
    };
    const TLookupDef& def = FindLookup(TLookupUse::Window, text(0), text(1), "F2GetData");
    CheckSystemDb(Element(r, 6));
    kv::Variant params = Element(r, 2);
    std::string start = text(4);
    if ((params.IsEmpty() || params.IsNull()) && !start.empty()) params = kv::Variant(start);
    std::vector<std::string> p = LookupParams(def, params, def.Table);
    const kv::Variant& multi = Element(r, 3);
    const bool multiple = !multi.IsEmpty() && !multi.IsNull() && multi.ToBool();

    TRows rows = RunLookup(Db(), def, p);
    TAnswerScript::TLookupChoice choice;
    choice.What =
        multiple ? TAnswerScript::TLookupChoice::All : TAnswerScript::TLookupChoice::First;
    bool scripted = false;
    if (Context().Answers)
        if (auto c = Context().Answers->NextLookup()) choice = *c, scripted = true;

    std::vector<kv::Variant> chosen;
    if (Context().Windows && !scripted) {
        // The person chooses in the lookup window.
        auto picked =
            PickRows(LookupTitle(def, Context().CodePage), LookupColumns(def, Context().CodePage),
                     rows, multiple, Context().CodePage);
        for (size_t i : picked.value_or(std::vector<size_t>{}))
            chosen.push_back(kv::VarArrayOf(rows[i]));
        Context().Print("lookup   " + std::string(def.Table) + " " + std::string(def.Kind) + " " +
                        ParamsText(p) + (multiple ? " multiple" : " single") + ": " +
                        std::to_string(rows.size()) + " rows, answered " +
                        std::to_string(chosen.size()) + " (window)");
        if (chosen.empty()) return {};
        return kv::VarArrayOf(std::move(chosen));
    }
    switch (choice.What) {
    case TAnswerScript::TLookupChoice::Cancel:
        break;
    case TAnswerScript::TLookupChoice::First:
        if (!rows.empty()) chosen.push_back(kv::VarArrayOf(std::move(rows.front())));
        break;
    case TAnswerScript::TLookupChoice::All:
        for (auto& row : rows)
            chosen.push_back(kv::VarArrayOf(std::move(row)));
        break;
    case TAnswerScript::TLookupChoice::Row:
        if (static_cast<size_t>(choice.Index) <= rows.size())
            chosen.push_back(kv::VarArrayOf(std::move(rows[choice.Index - 1])));
        break;
    }
    Context().Print("lookup   " + std::string(def.Table) + " " + std::string(def.Kind) + " " +
                    ParamsText(p) + (multiple ? " multiple" : " single") + ": " +
                    std::to_string(rows.size()) + " rows, answered " +
                    std::to_string(chosen.size()) + (scripted ? " (script)" : " (default)"));
    if (chosen.empty()) return {};
    return kv::VarArrayOf(std::move(chosen));
}

kv::Variant TLookupService::GetPhrase(const std::string& user) {
    std::string phrase;
    bool scripted = false;
    if (Context().Answers)
        if (auto a = Context().Answers->NextPhrase()) phrase = *a, scripted = true;
    const char* how = scripted ? " (script)" : " (default)";
    if (!scripted && Context().Windows) {
        std::vector<std::string> phrases;
        for (const auto& row :
             Db().Select("SELECT PH003 FROM ADMPH WHERE PH001 = :P1 OR PH001 = '' "
                         "ORDER BY CASE WHEN PH001 = '' THEN 1 ELSE 0 END, PH002",
                         {kv::Variant(user)}))
            phrases.push_back(row.empty() ? std::string() : kv::VarToStr(row[0]));
        phrase = PickPhrase(phrases, Context().CodePage).value_or("");
        how = " (window)";
    } else if (!scripted) {
        // The user's own phrases come first, then those for everyone.
        kv::Variant v = Db().Value("SELECT PH003 FROM ADMPH WHERE PH001 = :P1 OR PH001 = '' "
                                   "ORDER BY CASE WHEN PH001 = '' THEN 1 ELSE 0 END, PH002",
                                   {kv::Variant(user)});
        phrase = kv::VarToStr(v);
    }
    Context().Print("phrase   \"" + phrase + "\"" + how);
    return kv::Variant(phrase);
}

kv::Variant TLookupService::ShowInputDay(const kv::Variant& request) {
    if (!request.IsArray() || request.Array().DimCount() != 1 || request.Array().Size() < 2)
        throw kv::EOleError("the date request must be an array [calendar flag, date, system "
                            "database]");
    const kv::VarArray& r = request.Array();
    const int low = r.LowBound(1);
    if (r.Size() > 2) CheckSystemDb(r[low + 2]);
    const kv::Variant& given = r[low + 1].Target();
    if (given.IsArray()) throw kv::EOleError("the date must be a text");
    std::string date = kv::Trim(kv::VarToStr(given));
    bool scripted = false;
    if (Context().Answers)
        if (auto a = Context().Answers->NextDate()) date = *a, scripted = true;
    const char* how = scripted ? " (script)" : " (default)";
    if (!scripted && Context().Windows) {
        const kv::Variant& flag = r[low].Target();
        bool roc = !flag.IsEmpty() && !flag.IsNull() && !flag.IsArray() && flag.ToBool();
        date = PickDate(date, roc, Context().CodePage).value_or("");
        how = " (window)";
    } else if (!scripted && !IsStorageDate(date)) {
        date = kv::FormatDateTime("yyyymmdd", kv::Date());
    }
    Context().Print("date     \"" + date + "\"" + how);
    return kv::Variant(date);
}

} // namespace kvhost
