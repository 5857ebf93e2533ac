/*
 * Reads a company's purchase orders with their lines, and looks up a company's name. SelectOrders
 * joins its statement from text pieces, and each Bind function repeats the tests of the Where
 * function that wrote the parameters, so the two must change together. A list of orders runs one
 * query per key, then sorts and thins the result in memory; the other modes run a single ordered
 * query. Lines are fetched last, after the header queries are closed, because they need each
 * order's type and number.
 */
#include "OrderSelection.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "kelm44/Exception.h"
#include "platform/db/KvADO.h"

namespace kelm44s {

namespace {

// The statement is put together from fixed pieces only; values are bound.
const char* const OrderColumns =
    "SELECT C.TC001, C.TC002, C.TC003, C.TC004, ISNULL(M.MA002, '') MA002, "
    "ISNULL(M.MA003, '') MA003, C.TC005, C.TC006, C.TC007, ISNULL(U.MA002, '') BUYER, "
    "C.TC009, C.TC010, C.TC011, C.TC012, C.TC013, C.TC014 "
    "FROM PURTC C LEFT JOIN PURMA M ON M.MA001 = C.TC004 "
    "LEFT JOIN KVTMA U ON U.MA001 = C.TC007 "
    "WHERE C.COMPANY = :COMPANY";
// Kept apart from the SELECT so that further conditions can be put between the two.
const char* const OrderOrder = " ORDER BY C.TC001, C.TC002";

const char* const LineSql =
    "SELECT TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, TD011 FROM PURTD "
    "WHERE TD001 = :TD001 AND TD002 = :TD002 ORDER BY TD003";

// Both ends are included, and an open end adds no text. With DateFrom "20240105" and DateTo empty,
// only the :DATEFROM condition is written and :DATETO does not occur in the statement.
std::string DateWhere(const TPrintConditions& c) {
    std::string w;
    if (!c.DateFrom.empty()) w += " AND C.TC003 >= :DATEFROM";
    if (!c.DateTo.empty()) w += " AND C.TC003 <= :DATETO";
    return w;
}

// COMPANY is part of the base statement and so is bound every time; the date parameters are bound
// under the same tests DateWhere uses to write them.
void BindDates(kv::TKvADOQuery& q, const std::string& company, const TPrintConditions& c) {
    q.ParamByName("COMPANY").SetAsString(company);
    if (!c.DateFrom.empty()) q.ParamByName("DATEFROM").SetAsString(c.DateFrom);
    if (!c.DateTo.empty()) q.ParamByName("DATETO").SetAsString(c.DateTo);
}

// An end without a number covers the whole type.
std::string RangeWhere(const TOrderCondition& o) {
    std::string w;
    // Orders compare as the pair (type, number), so the number counts only when the types are
    // equal. From A/005 to B/010 takes A from 005 on, every type between A and B, and B up to 010.
    // In mode All both flags are false and nothing is added.
    if (o.HasFrom) w += " AND (C.TC001 > :TFROM OR (C.TC001 = :TFROM AND C.TC002 >= :NFROM))";
    if (o.HasTo)
        w += o.To.Number.empty() ? " AND C.TC001 <= :TTO"
                                 : " AND (C.TC001 < :TTO OR (C.TC001 = :TTO AND C.TC002 <= :NTO))";
    return w;
}

// NFROM is bound even when the start has no number, because its condition names it regardless; NTO
// occurs in the text only when the end has a number.
void BindRange(kv::TKvADOQuery& q, const TOrderCondition& o) {
    if (o.HasFrom) {
        q.ParamByName("TFROM").SetAsString(o.From.Type);
        q.ParamByName("NFROM").SetAsString(o.From.Number);
    }
    if (o.HasTo) {
        q.ParamByName("TTO").SetAsString(o.To.Type);
        if (!o.To.Number.empty()) q.ParamByName("NTO").SetAsString(o.To.Number);
    }
}

// Turns the current row into an order header; Lines stays empty until ReadLines fills it.
TPurchaseOrder ReadOrder(kv::TKvADOQuery& q) {
    TPurchaseOrder o;
    o.Type = q.FieldByName("TC001").AsString();
    o.Number = q.FieldByName("TC002").AsString();
    o.Date = q.FieldByName("TC003").AsString();
    o.Supplier = q.FieldByName("TC004").AsString();
    o.SupplierName = q.FieldByName("MA003").AsString();
    // The SELECT turns a missing supplier row into blanks, so for an unknown supplier both names
    // come back empty and only the code is left.
    if (o.SupplierName.empty()) o.SupplierName = q.FieldByName("MA002").AsString();
    o.Currency = q.FieldByName("TC005").AsString();
    o.Rate = q.FieldByName("TC006").AsFloat();
    o.Buyer = q.FieldByName("TC007").AsString();
    o.BuyerName = q.FieldByName("BUYER").AsString();
    o.Remark = q.FieldByName("TC009").AsString();
    o.Terms = q.FieldByName("TC010").AsString();
    o.Amount = q.FieldByName("TC011").AsFloat();
    o.Tax = q.FieldByName("TC012").AsFloat();
    o.Quantity = q.FieldByName("TC013").AsFloat();
    o.Voided = q.FieldByName("TC014").AsString() == "V";
    return o;
}

// Appends to out, so that SelectListed can collect several results in one vector. The query is
// closed at the end because the same object is bound and opened again for the next key.
void ReadAll(kv::TKvADOQuery& q, std::vector<TPurchaseOrder>& out) {
    for (q.Open(); !q.Eof(); q.Next())
        out.push_back(ReadOrder(q));
    q.Close();
}

// One query object serves all orders: the statement is set once, and only the two key parameters
// change from order to order.
void ReadLines(kv::TKvADOConnection& db, std::vector<TPurchaseOrder>& orders) {
    kv::TKvADOQuery q;
    q.SetConnection(&db);
    q.SetSQL(LineSql);
    for (TPurchaseOrder& o : orders) {
        // A voided order keeps an empty Lines; it is reported as skipped, not printed.
        if (o.Voided) continue;
        q.ParamByName("TD001").SetAsString(o.Type);
        q.ParamByName("TD002").SetAsString(o.Number);
        for (q.Open(); !q.Eof(); q.Next()) {
            TOrderLine& l = o.Lines.emplace_back();
            l.Line = q.FieldByName("TD003").AsString();
            l.Item = q.FieldByName("TD004").AsString();
            l.Description = q.FieldByName("TD005").AsString();
            l.Spec = q.FieldByName("TD006").AsString();
            l.Quantity = q.FieldByName("TD007").AsFloat();
            l.Unit = q.FieldByName("TD008").AsString();
            l.Price = q.FieldByName("TD009").AsFloat();
            l.Amount = q.FieldByName("TD010").AsFloat();
            l.Delivery = q.FieldByName("TD011").AsString();
        }
        q.Close();
    }
}

// One statement per listed order (or order type), by its key; the results
// are merged into one ordered list without repeats.
void SelectListed(kv::TKvADOConnection& db, const std::string& company, const TPrintConditions& c,
                  std::vector<TPurchaseOrder>& out) {
    // The date conditions belong to both statements, so a listed order outside the date range is
    // left out.
    const std::string base = OrderColumns + DateWhere(c);
    kv::TKvADOQuery byKey, byType;
    byKey.SetConnection(&db);
    byKey.SetSQL(base + " AND C.TC001 = :TC001 AND C.TC002 = :TC002");
    byType.SetConnection(&db);
    byType.SetSQL(base + " AND C.TC001 = :TC001" + OrderOrder);
    for (const TOrderKey& k : c.Orders.Keys) {
        // A key without a number asks for the whole type, which needs the statement that has no
        // TC002 parameter.
        kv::TKvADOQuery& q = k.Number.empty() ? byType : byKey;
        BindDates(q, company, c);
        q.ParamByName("TC001").SetAsString(k.Type);
        if (!k.Number.empty()) q.ParamByName("TC002").SetAsString(k.Number);
        ReadAll(q, out);
    }
    // The tie holds references into the order, so a key may be used only while that order stays in
    // place.
    auto key = [](const TPurchaseOrder& o) { return std::tie(o.Type, o.Number); };
    std::sort(out.begin(), out.end(),
              [&](const TPurchaseOrder& a, const TPurchaseOrder& b) { return key(a) < key(b); });
    // std::unique drops only neighbouring repeats, so the sort has to come first. Repeats arise
    // when the list names both a type and one of its orders: the keys A and A/001 each return
    // order A/001.
    out.erase(std::unique(out.begin(), out.end(),
                          [&](const TPurchaseOrder& a, const TPurchaseOrder& b) {
                              return key(a) == key(b);
                          }),
              out.end());
}

// Letters, digits and underscores pass, with no digit in front: "ERP_1" is accepted, "1ERP", "a-b"
// and "a.b" are not. The cast matters because std::isalnum is undefined for negative char values.
bool IsPlainName(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
    });
}

} // namespace

std::vector<TPurchaseOrder> SelectOrders(kv::TKvADOConnection& Db, const std::string& CompanyId,
                                         const TPrintConditions& Conditions) {
    std::vector<TPurchaseOrder> orders;
    // Mode All shares the branch with Range: without ends RangeWhere adds nothing, and the query
    // covers the whole company within the dates.
    if (Conditions.Orders.Mode == TOrderCondition::List) {
        SelectListed(Db, CompanyId, Conditions, orders);
    } else {
        kv::TKvADOQuery q;
        q.SetConnection(&Db);
        q.SetSQL(OrderColumns + DateWhere(Conditions) + RangeWhere(Conditions.Orders) + OrderOrder);
        BindDates(q, CompanyId, Conditions);
        BindRange(q, Conditions.Orders);
        ReadAll(q, orders);
    }
    ReadLines(Db, orders);
    return orders;
}

std::string CompanyName(kv::TKvADOConnection& Db, const std::string& SystemDb,
                        const std::string& CompanyId) {
    if (SystemDb.empty()) return {};
    // A database name cannot be bound; only a plain name is put into the statement.
    if (!IsPlainName(SystemDb))
        throw kv::EVariantError("The system database \"" + SystemDb + "\" is not a database name");
    kv::TKvADOQuery q;
    q.SetConnection(&Db);
    // The two dots leave out the schema, so the server takes the default one in that database.
    q.SetSQL("SELECT MP002 FROM " + SystemDb + "..TMCMP WHERE MP001 = :MP001");
    q.ParamByName("MP001").SetAsString(CompanyId);
    q.Open();
    return q.Eof() ? std::string() : q.FieldByName("MP002").AsString();
}

} // namespace kelm44s
