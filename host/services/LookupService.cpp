/*
 * Serves the Com_F2Window requests for a lookup, a phrase and a date, and settles the answers
 * itself. The handlers follow one pattern: check the request, let the next scripted answer take
 * the place of the default, print one log line and return the result. The script is asked after
 * the checks, so a refused request uses up no entry. Context().Answers may be null, and then the
 * default stands.
 */
#include "host/services/LookupService.h"

#include "host/services/AnswerScript.h"
#include "host/services/ErpDatabase.h"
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
    // The lower bound must be 0, since the elements are read by fixed index; further elements
    // after index 6 are accepted and not read.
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
    // The text element stands in for parameters that were not given; given parameters win over it.
    if ((params.IsEmpty() || params.IsNull()) && !start.empty()) params = kv::Variant(start);
    std::vector<std::string> p = LookupParams(def, params, def.Table);
    const kv::Variant& multi = Element(r, 3);
    const bool multiple = !multi.IsEmpty() && !multi.IsNull() && multi.ToBool();

    TRows rows = RunLookup(Db(), def, p);
    TAnswerScript::TLookupChoice choice;
    // Without a script a multiple lookup answers all rows and a single one the first.
    choice.What =
        multiple ? TAnswerScript::TLookupChoice::All : TAnswerScript::TLookupChoice::First;
    bool scripted = false;
    if (Context().Answers)
        if (auto c = Context().Answers->NextLookup()) choice = *c, scripted = true;

    std::vector<kv::Variant> chosen;
    switch (choice.What) {
    case TAnswerScript::TLookupChoice::Cancel:
        break;
    case TAnswerScript::TLookupChoice::First:
        // Moving the cells out leaves rows.size() as it was, so the log line below still counts
        // the rows found.
        if (!rows.empty()) chosen.push_back(kv::VarArrayOf(std::move(rows.front())));
        break;
    case TAnswerScript::TLookupChoice::All:
        for (auto& row : rows)
            chosen.push_back(kv::VarArrayOf(std::move(row)));
        break;
    case TAnswerScript::TLookupChoice::Row:
        // Index counts from 1: row 3 of 5 is rows[2]. Row 9 of 5 chooses nothing and returns the
        // same empty result as a cancelled lookup.
        if (static_cast<size_t>(choice.Index) <= rows.size())
            chosen.push_back(kv::VarArrayOf(std::move(rows[choice.Index - 1])));
        break;
    }
    Context().Print("lookup   " + std::string(def.Table) + " " + std::string(def.Kind) + " " +
                    ParamsText(p) + (multiple ? " multiple" : " single") + ": " +
                    std::to_string(rows.size()) + " rows, answered " +
                    std::to_string(chosen.size()) + (scripted ? " (script)" : " (default)"));
    // One chosen row still comes back inside an array of rows, so the shape does not depend on
    // multiple.
    if (chosen.empty()) return {};
    return kv::VarArrayOf(std::move(chosen));
}

kv::Variant TLookupService::GetPhrase(const std::string& user) {
    std::string phrase;
    bool scripted = false;
    // The flag, not the text, tells whether the script answered: a cancelled window comes as an
    // empty text and must not fall through to the query.
    if (Context().Answers)
        if (auto a = Context().Answers->NextPhrase()) phrase = *a, scripted = true;
    if (!scripted) {
        // The user's own phrases come first, then those for everyone.
        kv::Variant v = Db().Value("SELECT PH003 FROM ADMPH WHERE PH001 = :P1 OR PH001 = '' "
                                   "ORDER BY CASE WHEN PH001 = '' THEN 1 ELSE 0 END, PH002",
                                   {kv::Variant(user)});
        // Value gave the first row, so the ORDER BY decides which phrase is taken, with PH002
        // ranking the phrases inside each group.
        phrase = kv::VarToStr(v);
    }
    Context().Print("phrase   \"" + phrase + "\"" + (scripted ? " (script)" : " (default)"));
    return kv::Variant(phrase);
}

kv::Variant TLookupService::ShowInputDay(const kv::Variant& request) {
    if (!request.IsArray() || request.Array().DimCount() != 1 || request.Array().Size() < 2)
        throw kv::EOleError("the date request must be an array [calendar flag, date, system "
                            "database]");
    const kv::VarArray& r = request.Array();
    // Places count from the array's own lower bound: in an array starting at 1 the date is at 2
    // and the system database at 3. The database is checked when the request has a third element.
    const int low = r.LowBound(1);
    if (r.Size() > 2) CheckSystemDb(r[low + 2]);
    const kv::Variant& given = r[low + 1].Target();
    if (given.IsArray()) throw kv::EOleError("the date must be a text");
    std::string date = kv::Trim(kv::VarToStr(given));
    bool scripted = false;
    if (Context().Answers)
        if (auto a = Context().Answers->NextDate()) date = *a, scripted = true;
    // A scripted answer is taken as it stands, so a cancelled picker keeps its empty text.
    // Otherwise a date that is not real becomes today: "20250131" is kept, "20250231" is not.
    if (!scripted && !IsStorageDate(date)) date = kv::FormatDateTime("yyyymmdd", kv::Date());
    Context().Print("date     \"" + date + "\"" + (scripted ? " (script)" : " (default)"));
    return kv::Variant(date);
}

} // namespace kvhost
