#include "lib/JobMonitor.h"

#include <set>

#include "lib/JobStore.h"
#include "lib/Schedule.h"
#include "platform/rtl/SysUtils.h"

namespace tallivox {

namespace {

using kv::Variant;

std::string Str(const Variant& v) {
    return v.IsNull() ? std::string() : kv::VarToStr(v);
}

// The programs the user administers: right 7 of the user's own rows, and of
// the group's rows for programs the user has no row of their own for.
std::set<std::string> AdminPrograms(TServerDb& db, const std::string& user) {
    std::set<std::string> admin, own;
    for (const auto& r :
         db.Select("SELECT MF002, MF006 FROM ADMMF WHERE MF001 = :U", {Variant(user)})) {
        own.insert(Str(r[0]));
        if (Str(r[1]).size() >= 7 && Str(r[1])[6] == 'Y') admin.insert(Str(r[0]));
    }
    const TRows g = db.Select("SELECT MA006 FROM KVTMA WHERE MA001 = :U", {Variant(user)});
    if (!g.empty() && !Str(g[0][0]).empty())
        for (const auto& r :
             db.Select("SELECT MF002, MF006 FROM ADMMF WHERE MF001 = :G", {Variant(Str(g[0][0]))}))
            if (!own.count(Str(r[0])) && Str(r[1]).size() >= 7 && Str(r[1])[6] == 'Y')
                admin.insert(Str(r[0]));
    return admin;
}

std::string ValueText(const std::string& stored) {
    // Arrays are stored with \x01 after each element: [#4, from, to] reads
    // "from ~ to"; older rows keep a range as "from\x04to".
    if (stored.find('\x01') == std::string::npos) {
        const size_t range = stored.find('\x04');
        if (range == std::string::npos) return stored;
        return stored.substr(0, range) + " ~ " + stored.substr(range + 1);
    }
    std::vector<std::string> parts;
    size_t b = 0;
    for (size_t e; (e = stored.find('\x01', b)) != std::string::npos; b = e + 1)
        parts.push_back(stored.substr(b, e - b));
    if (!parts.empty() && parts[0] == "\x04" && parts.size() == 3)
        return parts[1] + " ~ " + parts[2];
    std::string out;
    for (size_t i = (!parts.empty() && parts[0].size() == 1 && parts[0][0] < ' ') ? 1 : 0;
         i < parts.size(); ++i)
        out += (out.empty() ? "" : ", ") + parts[i];
    return out;
}

Variant Row(std::vector<Variant> cells) {
    return kv::VarArrayOf(std::move(cells));
}

std::string NextRun(TServerDb& db, const std::string& job) {
    const TRows r =
        db.Select("SELECT MIN(JC003) FROM ADMJC WHERE JC001 = :J AND JC004 = 'W'", {Variant(job)});
    if (r.empty() || r[0][0].IsNull()) return {};
    return LocalStamp(static_cast<int64_t>(r[0][0].ToDouble()));
}

} // namespace

void CheckJobOwner(TServerDb& db, const std::string& user, const std::string& job) {
    const TRows r = db.Select("SELECT JA002, JA008 FROM ADMJA WHERE JA001 = :J", {Variant(job)});
    if (r.empty()) throw kv::EOleError("Job " + job + " is unknown");
    if (kv::SameText(Str(r[0][1]), user)) return;
    if (!AdminPrograms(db, user).count(Str(r[0][0])))
        throw kv::EOleError("Job " + job + " belongs to another user");
}

Variant ListJobs(TServerDb& db, const std::string& user, const std::string& company,
                 const TJobFilter& f, int limit) {
    // Fixed fragments only; every value is a bound parameter.
    std::string sql = "SELECT JA001, JA002, JA003, JA006, JA013, JA008, JA020, JA016, "
                      "(SELECT MIN(JC003) FROM ADMJC WHERE JC001 = JA001 AND JC004 = 'W'), "
                      "(SELECT COUNT(*) FROM ADMJC WHERE JC001 = JA001 AND JC004 IN "
                      "('D', 'F', 'I')) FROM ADMJA WHERE (JA008 = :U";
    std::vector<Variant> values{Variant(user)};
    int n = 0;
    for (const std::string& p : AdminPrograms(db, user)) {
        sql += " OR JA002 = :P" + std::to_string(++n);
        values.emplace_back(p);
    }
    sql += ")";
    auto add = [&](const std::string& value, const char* clause, std::string bound) {
        if (value.empty()) return;
        sql += clause;
        values.emplace_back(std::move(bound));
    };
    add(company, " AND JA007 = :C", company);
    add(f.State, " AND JA006 = :S", kv::UpperCase(f.State));
    add(f.Program, " AND JA002 = :G", kv::UpperCase(f.Program));
    add(f.From, " AND JA001 >= :F", f.From);
    add(f.To, " AND JA001 <= :T", f.To + "999999");
    sql += " ORDER BY JA001 DESC LIMIT " + std::to_string(std::max(1, limit));
    kv::TKvADOQuery q;
    q.SetConnection(&db.Connection());
    q.SetSQL(sql);
    for (int i = 0; i < q.ParamCount(); ++i)
        q.Params(i).SetValue(values[static_cast<size_t>(i)]);
    std::vector<Variant> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        const Variant& due = q.Fields(8).Value();
        // The server's message of the last run, else the client's status text.
        const std::string message =
            q.Fields(6).AsString().empty() ? q.Fields(7).AsString() : q.Fields(6).AsString();
        rows.push_back(
            Row({q.Fields(0).Value(), q.Fields(1).Value(), q.Fields(2).Value(), q.Fields(3).Value(),
                 q.Fields(4).Value(), q.Fields(5).Value(),
                 Variant(due.IsNull() ? std::string()
                                      : LocalStamp(static_cast<int64_t>(due.ToDouble()))),
                 Variant(q.Fields(9).AsInteger()), Variant(message)}));
    }
    return rows.empty() ? kv::VarArrayCreate({{0, -1}}) : kv::VarArrayOf(std::move(rows));
}

Variant ShowJob(TServerDb& db, const std::string& user, const std::string& job) {
    CheckJobOwner(db, user, job);
    const TRows j = db.Select(
        "SELECT JA001, JA002, JA003, JA006, JA008, JA013, JA019 FROM ADMJA WHERE JA001 = :J",
        {Variant(job)});
    std::string schedule;
    try {
        schedule = Str(j[0][6]).empty()
                       ? "run at once by the client (直接处理)"
                       : DescribeSchedule(StoredSchedule(db, job, DecodeJobParams(Str(j[0][6]))));
    } catch (const std::exception& e) {
        schedule = e.what();
    }
    std::vector<Variant> conds;
    for (const auto& c : db.Select("SELECT JB003, JB005 FROM ADMJB WHERE JB001 = :J ORDER BY JB002",
                                   {Variant(job)}))
        conds.push_back(Row({Variant(Str(c[0])), Variant(ValueText(Str(c[1])))}));
    std::vector<Variant> runs;
    for (const auto& r : db.Select("SELECT JC002, JC003, JC005, JC006, JC004, JC007, JC008, JC010 "
                                   "FROM ADMJC WHERE JC001 = :J ORDER BY JC002",
                                   {Variant(job)}))
        runs.push_back(Row({r[0], Variant(LocalStamp(static_cast<int64_t>(r[1].ToDouble()))),
                            Variant(Str(r[2])), Variant(Str(r[3])), Variant(Str(r[4])),
                            Variant(Str(r[5])), Variant(Str(r[6])), Variant(Str(r[7]))}));
    auto list = [](std::vector<Variant> v) {
        return v.empty() ? kv::VarArrayCreate({{0, -1}}) : kv::VarArrayOf(std::move(v));
    };
    return Row({j[0][0], j[0][1], j[0][2], j[0][3], j[0][4], j[0][5], Variant(schedule),
                Variant(NextRun(db, job)), list(std::move(conds)), list(std::move(runs))});
}

} // namespace tallivox
