/*
 * Answers checks and lookup windows from a fixed list of statements. A caller picks a definition
 * with FindLookup, gives it to LookupParams to get exactly as many texts as the statement has
 * markers, and passes both to RunLookup. What the request supplies is only compared with the list
 * or bound as a value, so it never becomes part of the statement text. No state is kept between
 * calls.
 */
#include "host/services/LookupTable.h"

#include "platform/rtl/SysUtils.h"

namespace kvhost {

namespace {

using enum TLookupUse;

// Params must equal the number of :P markers in the statement, because LookupParams sizes the
// value list by it. The same table and kind may stand once per use: PURTC 01 is both a check and a
// window. Each window marker needs LIKE with ESCAPE '!', the escape character LikePrefix writes.
constexpr TLookupDef Lookups[] = {
    {"ADMMB", "01", Check, 1,
     "SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009 FROM ADMMB "
     "WHERE MB001 = :P1"},
    {"ADMMB", "11", Check, 1,
     "SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009 FROM ADMMB "
     "WHERE MB001 = :P1"},
    {"GENES", "01", Check, 3,
     "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, ISDEFAULT FROM GENES "
     "WHERE NCONDITION = :P1 AND CREATOR = :P2 AND PROGRAMME = :P3"},
    {"KVTMA", "01", Check, 1,
     "SELECT MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008 FROM KVTMA "
     "WHERE MA001 = :P1"},
    {"PURTC", "01", Check, 2,
     "SELECT TC001, TC002, TC003, TC004, TC014 FROM PURTC WHERE TC001 = :P1 AND TC002 = :P2"},
    {"PURTC", "01", Window, 2,
     "SELECT TC001, TC002 FROM PURTC WHERE TC001 LIKE :P1 ESCAPE '!' "
     "AND TC002 LIKE :P2 ESCAPE '!' ORDER BY TC001, TC002"},
    {"KVTMA", "04", Window, 1,
     "SELECT MA001, MA002, MA003, MA004 FROM KVTMA WHERE MA008 = 'Y' "
     "AND MA001 LIKE :P1 ESCAPE '!' ORDER BY MA001"},
};

// The index counts from zero and the message from one, so a nested array as second element is
// reported as "parameter 2".
std::string ScalarText(const kv::Variant& v, size_t index, std::string_view member) {
    const kv::Variant& t = v.Target();
    if (t.IsArray() || t.Type() == kv::varDispatch)
        throw kv::EOleError(std::string(member) + ": parameter " + std::to_string(index + 1) +
                            " must be a text, not " + kv::VarTypeName(t.Type()));
    return kv::VarToStr(t);
}

} // namespace

const TLookupDef& FindLookup(TLookupUse use, std::string_view table, std::string_view kind,
                             std::string_view member) {
    // Gathers the kinds seen for this use and table, so that an empty text after the loop means
    // the table itself is unknown. A check on ADMMB with kind "02" ends with "known: 01, 11".
    std::string kinds;
    for (const TLookupDef& d : Lookups) {
        if (d.Use != use || !kv::SameText(d.Table, table)) continue;
        if (d.Kind == kind) return d;
        kinds += (kinds.empty() ? "" : ", ") + std::string(d.Kind);
    }
    if (kinds.empty())
        throw kv::EOleError(std::string(member) + ": the host has no " +
                            (use == Check ? "check" : "lookup") + " on table '" +
                            std::string(table) + "'");
    throw kv::EOleError(std::string(member) + ": table " + kv::UpperCase(table) + " has no kind '" +
                        std::string(kind) + "' (known: " + kinds + ")");
}

std::vector<std::string> LookupParams(const TLookupDef& def, const kv::Variant& params,
                                      std::string_view member) {
    std::vector<std::string> out;
    const kv::Variant& p = params.Target();
    if (p.IsArray()) {
        const kv::VarArray& a = p.Array();
        if (a.DimCount() != 1)
            throw kv::EOleError(std::string(member) + ": the parameters must be a list");
        for (const kv::Variant& e : a.Elements())
            out.push_back(ScalarText(e, out.size(), member));
    } else if (!p.IsEmpty() && !p.IsNull()) {
        // A value that is empty or null as a whole counts as no parameters and does not get here,
        // whereas a null inside a list still counts as one.
        out.push_back(ScalarText(p, 0, member));
    }
    const size_t want = static_cast<size_t>(def.Params);
    std::string what = std::string(member) + " " + std::string(def.Table) + " " +
                       std::string(def.Kind) + " takes " + std::to_string(want) +
                       " parameters, got " + std::to_string(out.size());
    if (out.size() > want || (def.Use == TLookupUse::Check && out.size() < want))
        throw kv::EOleError(what);
    // Only a window can still be short here. PURTC 01 given just "A" becomes "A" and "", and the
    // empty text later turns into the pattern "%".
    out.resize(want);
    return out;
}

TRows RunLookup(TErpDatabase& db, const TLookupDef& def, const std::vector<std::string>& params) {
    std::vector<kv::Variant> values;
    values.reserve(params.size());
    for (const std::string& p : params)
        values.emplace_back(def.Use == TLookupUse::Window ? LikePrefix(p) : p);
    return db.Select(def.Sql, values);
}

// The escape character is itself escaped, or a typed '!' would change the meaning of the character
// after it. The text "A_1" gives "A!_1%", which matches a real underscore only.
std::string LikePrefix(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 1);
    for (char c : text) {
        if (c == '!' || c == '%' || c == '_') s += '!';
        s += c;
    }
    s += '%';
    return s;
}

} // namespace kvhost
