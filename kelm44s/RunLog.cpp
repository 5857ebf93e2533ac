/*
 * Builds the run log in one pass over the selected orders: first the heading with the conditions,
 * then an entry per order, and last the totals counted on the way. It only reads the summary,
 * whose Conditions and Orders pointers must be set. The describing helpers put words in place of
 * open ends and missing numbers.
 */
#include "RunLog.h"

#include <map>

namespace kelm44s {

namespace {

// A key with a number reads "3301-20240001"; one without is marked as covering the whole type.
std::string Key(const TOrderKey& k) {
    return k.Number.empty() ? k.Type + "（全部）" : k.Type + "-" + k.Number;
}

std::string DescribeDates(const TPrintConditions& c) {
    if (c.DateFrom.empty() && c.DateTo.empty()) return "全部";
    return (c.DateFrom.empty() ? "最早" : DisplayDate(c.DateFrom)) + " 至 " +
           (c.DateTo.empty() ? "最晚" : DisplayDate(c.DateTo));
}

} // namespace

std::string DescribeOrders(const TOrderCondition& o) {
    switch (o.Mode) {
    case TOrderCondition::All:
        return "全部";
    case TOrderCondition::Range:
        return (o.HasFrom ? Key(o.From) : "最前") + " 至 " + (o.HasTo ? Key(o.To) : "最后");
    case TOrderCondition::List: {
        std::string s;
        // The separator goes in only once s holds text, so none stands before the first key.
        for (const TOrderKey& k : o.Keys)
            s += (s.empty() ? "" : "、") + Key(k);
        return s;
    }
    }
    // Reached only if Mode holds none of the listed values.
    return {};
}

std::string RunLogText(const TRunSummary& r) {
    const TPrintHeader& h = r.Header;
    std::string t = "采购单批次打印 KELM44  作业编号 " + h.JobId + "\n";
    t += "公司：" + h.CompanyId + (h.CompanyName.empty() ? "" : " " + h.CompanyName) + "\n";
    t += "用户：" + r.UserId + "\n开始：" + r.Started + "\n";
    t += "打印日期：" + DisplayDate(h.PrintDate) + "\n";
    t += "条件：采购单号 " + DescribeOrders(r.Conditions->Orders) + "；采购日期 " +
         DescribeDates(*r.Conditions) + "\n\n";
    int printed = 0, skipped = 0;
    std::size_t lines = 0;
    // Kept per currency because amounts in different currencies cannot be added up; the map also
    // lists the currencies in sorted order.
    std::map<std::string, double> totals; // by currency
    for (const TPurchaseOrder& o : *r.Orders) {
        const std::string id = o.Type + "-" + o.Number;
        // Voided orders are counted and listed, but add nothing to the line count or the totals.
        if (o.Voided) {
            ++skipped;
            t += "跳过   " + id + "  已作废\n";
            continue;
        }
        ++printed;
        lines += o.Lines.size();
        totals[o.Currency] += o.Amount + o.Tax;
        t += "已打印 " + id + "  " + DisplayDate(o.Date) + "  " + o.Supplier + " " +
             o.SupplierName + "  " + std::to_string(o.Lines.size()) + " 行  " + o.Currency + " " +
             DisplayNumber(o.Amount + o.Tax, 2) + "\n";
    }
    // Appears only when nothing was selected; if all the orders were voided, their entries above
    // already explain the empty output.
    if (r.Orders->empty()) t += "没有符合条件的采购单\n";
    t += "\n合计：已打印 " + std::to_string(printed) + " 张，跳过 " + std::to_string(skipped) +
         " 张，明细 " + std::to_string(lines) + " 行\n";
    for (const auto& [currency, amount] : totals)
        t += "金额合计 " + currency + " " + DisplayNumber(amount, 2) + "\n";
    t += "输出：" + (r.OutputFile.empty() ? std::string("无") : r.OutputFile) + "\n";
    return t;
}

} // namespace kelm44s
