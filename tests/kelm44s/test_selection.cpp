// Which orders a job prints for the conditions the purchase order form sends:
// the orders recorded in the print log, the message, and the PDF's presence.
#include "PrintFixture.h"

#include "config/VantorellINI.h"
#include "platform/rtl/Files.h"

namespace kelm44s::test {
namespace {

using Strings = std::vector<std::string>;

// Stands for either condition; in Block it takes the place of a Range or List.
const kv::Variant Open; // a condition left empty

// One set of conditions and its outcome. The printed orders must be listed by type and then
// number, because they are compared with what Recorded returns.
struct SelectionCase {
    const char* name;
    kv::Variant orders, dates;
    std::string company;
    Strings printed;
    int skipped; // voided orders among those the conditions name
};

// Runs each set of conditions as a job of its own and checks records, file and message together.
// An order is written as a four-character type followed by its number, so "PO0120250106001" is
// PO01-20250106001, and the short type PO9 is padded with a space. Ranges and dates given
// backwards must select the same orders as when given forwards.
TEST_F(PrintFixture, OrdersFollowTheConditions) {
    // Bounds the cases whose order range reaches far. With an open end from PO02 on, the extra
    // order PO05-20250120001 would match as well, but its date lies after 20250117.
    const kv::Variant window = Range("20250103", "20250117");
    // clang-format off
    const SelectionCase cases[] = {
        {"range within a type", Range("PO0120250106001", "PO0120250110001"), Open, "DEMO01",
         {"PO01-20250106001", "PO01-20250107002", "PO01-20250109001", "PO01-20250110001"}, 1},
        {"range given backwards", Range("PO0120250110001", "PO0120250106001"), Open, "DEMO01",
         {"PO01-20250106001", "PO01-20250107002", "PO01-20250109001", "PO01-20250110001"}, 1},
        {"open start", Range("", "PO0120250106001"), Open, "DEMO01",
         {"PO01-20250103001", "PO01-20250106001"}, 0},
        {"open end within dates", Range("PO0220250101000", ""), window, "DEMO01",
         {"PO02-20250113002", "PO03-20250107001", "PO9-20250108001"}, 0},
        {"a type alone stands for all its orders", Range("PO02", "PO02"), window, "DEMO01",
         {"PO02-20250113002"}, 0},
        {"end of a range by type", Range("PO0120250116001", "PO02"), window, "DEMO01",
         {"PO01-20250116001", "PO01-20250116002", "PO02-20250113002"}, 0},
        {"list, with a repeat and an unknown order",
         List({"PO0120250110002", "PO0320250107001", "PO0120250110002", "PO0199999999999"}),
         Open, "DEMO01", {"PO01-20250110002", "PO03-20250107001"}, 0},
        {"list as F2 fills it, a short type", List({"PO9 20250108001"}), Open, "DEMO01",
         {"PO9-20250108001"}, 0},
        {"list within dates", List({"PO0120250103001", "PO0120250116001"}),
         Range("20250110", "20250131"), "DEMO01", {"PO01-20250116001"}, 0},
        {"empty list: every order of the dates", List({}), Range("20250113", "20250113"),
         "DEMO01", {"PO01-20250113001", "PO02-20250113002"}, 0},
        {"dates given backwards", Open, Range("20250107", "20250106"), "DEMO01",
         {"PO01-20250106001", "PO01-20250107002", "PO03-20250107001"}, 0},
        {"open date end", Range("PO0120250101000", "PO0120250117999"), Range("20250116", ""),
         "DEMO01", {"PO01-20250116001", "PO01-20250116002"}, 0},
        {"another company's orders only", Open, Open, "OTHER01",
         {"PO01-20250107901", "PO02-20250108901"}, 0},
        {"only a voided order", List({"PO0120250108001"}), Open, "DEMO01", {}, 1},
        {"no order in the dates", Open, Range("20240101", "20241231"), "DEMO01", {}, 0},
    };
    // clang-format on
    int n = 0;
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own number, from 20261218100 upwards, since they share one database
        // and output folder and a repeated number would replace the earlier records.
        const std::string job = "20261218" + std::to_string(100 + n++);
        const TRun r = Execute(Request(job, Block(c.orders, c.dates), c.company));
        ASSERT_FALSE(r.Raised) << r.Error;
        // Compares whole lists, so an order named twice in a list must still be recorded once.
        EXPECT_EQ(Recorded(job), c.printed);
        const std::string pdf = kelm44::TVantorellIniS().JobOutputPath() + job + ".pdf";
        // Finding nothing to print is a success, not an error: the job raises nothing, but leaves
        // no file and says so in its message.
        if (c.printed.empty()) {
            EXPECT_EQ(r.Output, "");
            EXPECT_FALSE(kv::FileExists(pdf));
            EXPECT_NE(r.Message.find("没有符合条件的采购单"), std::string::npos) << r.Message;
        } else {
            EXPECT_EQ(r.Output, pdf);
            EXPECT_TRUE(kv::FileExists(pdf));
            // rfind with position 0 tests that the message starts with the count and the path.
            EXPECT_EQ(
                r.Message.rfind(std::to_string(c.printed.size()) + " 张采购单已打印到 " + pdf, 0),
                0u)
                << r.Message;
        }
        // Checks both directions: one voided order must be reported as "1 张已作废", and with none the
        // message must not say "0 张已作废". The case with only a voided order has this note beside
        // the text that nothing matched.
        EXPECT_EQ(r.Message.find(std::to_string(c.skipped) + " 张已作废") != std::string::npos,
                  c.skipped > 0)
            << r.Message;
    }
}

// The two shapes of the request carry the same job (run kind "B" and others).
TEST_F(PrintFixture, BothRequestShapesPrintTheSame) {
    const kv::Variant block = Block(Range("PO0120250106001", "PO0120250110002"), Open);
    // The two runs need different job numbers so that their records can be read apart.
    const TRun batch = Execute(Request("2026121800001", block));
    const TRun full = Execute(Request("2026121800002", block, "DEMO01", true));
    ASSERT_FALSE(batch.Raised) << batch.Error;
    ASSERT_FALSE(full.Raised) << full.Error;
    // The arrays count from 0, so high bounds of 6 and 11 mean seven and twelve elements. These
    // requests are only built, never executed.
    EXPECT_EQ(kv::VarArrayHighBound(Request("x", block), 1), 6);
    EXPECT_EQ(kv::VarArrayHighBound(Request("x", block, "DEMO01", true), 1), 11);
    // Pinning the count first keeps the comparison below from passing on two empty lists. The five
    // are the four orders up to PO01-20250110001 plus PO01-20250110002.
    EXPECT_EQ(Recorded("2026121800001").size(), 5u);
    EXPECT_EQ(Recorded("2026121800001"), Recorded("2026121800002"));
}

} // namespace
} // namespace kelm44s::test
