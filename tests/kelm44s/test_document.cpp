// What the PDF and the run log say, read back as a person would read them.
#include "PrintFixture.h"

#include "config/VantorellINI.h"
#include "platform/rtl/Files.h"

namespace kelm44s::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(PrintFixture, ThePdfShowsTheOrders) {
    const std::string job = "2026121800010";
    const TRun r =
        Execute(Request(job, Block(List({"PO0120250103001", "PO0120250109001", "PO0520250120001"}),
                                   kv::Variant(), "N", "20261218")));
    ASSERT_FALSE(r.Raised) << r.Error;
    const std::string text = PdfText(r.Output);
    for (const char* part : {"PO01-20250103001", "PO01-20250109001", "PO05-20250120001",
                             "示范科技股份有限公司", "打印日期：2026/12/18", "采购日期：2025/01/03",
                             "华东钢材贸易有限公司", "Pacific Components Inc.", "恒通五金制品厂",
                             "冷轧钢板", "李晓梅", "月结30天", "汇率：7.12"})
        EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
    // Totals as the orders state them: amount, tax and their sum.
    for (const char* part : {"RMB 114,845.00", "RMB 14,929.85", "RMB 129,774.85", "USD 5,700.00",
                             "USD 741.00", "USD 6,441.00", "RMB 3,955.00"})
        EXPECT_TRUE(Has(text, part)) << part;
    // 35 lines do not fit one page: the order goes on over a second one,
    // with its header again and its totals at the end.
    EXPECT_EQ(Count(text, "\f"), 4) << text;
    EXPECT_TRUE(Has(text, "第 1/2 页"));
    EXPECT_TRUE(Has(text, "第 2/2 页"));
    EXPECT_EQ(Count(text, "PO05-20250120001"), 2);
    EXPECT_TRUE(Has(text, "六角螺栓35号"));
    EXPECT_EQ(Count(text, "（续下页）"), 1);
    EXPECT_EQ(Count(text, "金额合计"), 3);
}

TEST_F(PrintFixture, TheRunLogListsPrintedAndSkippedOrders) {
    const std::string folder = kelm44::TVantorellIniS().JobOutputPath();
    const TRun r = Execute(Request(
        "2026121800011", Block(Range("PO0120250106001", "PO0120250110001"), kv::Variant(), "Y")));
    ASSERT_FALSE(r.Raised) << r.Error;
    const auto log = kv::ReadFileText(folder + "2026121800011.log");
    ASSERT_TRUE(log.has_value());
    for (const char* part :
         {"作业编号 2026121800011", "已打印 PO01-20250106001", "已打印 PO01-20250110001",
          "跳过   PO01-20250108001  已作废", "合计：已打印 4 张，跳过 1 张",
          "采购单号 PO01-20250106001 至 PO01-20250110001", "输出："})
        EXPECT_TRUE(Has(*log, part)) << part << "\n" << *log;
    EXPECT_TRUE(Has(r.Message, "运行记录 " + folder + "2026121800011.log")) << r.Message;

    // Without the option no log; with it and nothing to print, a log that says so.
    ASSERT_FALSE(
        Execute(Request("2026121800012", Block(List({"PO0120250106001"}), kv::Variant()))).Raised);
    EXPECT_FALSE(kv::FileExists(folder + "2026121800012.log"));
    const TRun none =
        Execute(Request("2026121800013", Block(kv::Variant(), Range("20240101", "20240102"), "Y")));
    ASSERT_FALSE(none.Raised) << none.Error;
    const auto empty = kv::ReadFileText(folder + "2026121800013.log");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(Has(*empty, "没有符合条件的采购单"));
    EXPECT_FALSE(kv::FileExists(folder + "2026121800013.pdf"));
}

} // namespace
} // namespace kelm44s::test
