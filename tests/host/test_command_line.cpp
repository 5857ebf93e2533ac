// The command line of vantorell and the host command it builds.
#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/HostRun.h"
#include "host/VariantText.h"

using namespace vantorell;

namespace {

// Cuts the string at each single space and keeps empty pieces, so "--company " becomes "--company"
// and "", which is how the refusal table passes an empty value. An empty string gives no arguments
// at all.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    for (size_t i = 0;;) {
        size_t j = s.find(' ', i);
        // For the last piece j is npos, so j - i is far more than what is left; substr stops at
        // the end of the string, and the piece is stored before the loop breaks.
        out.push_back(s.substr(i, j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return out;
}

TEST(CommandLine, ReadsTheOptions) {
    // The literals join into one string before the split, so each one but the last must end in a
    // space, or two arguments would run together.
    TParsedCommandLine p = ParseCommandLine(
        Split("--module /x/M.so --user 0002 --company DEMO01 --sysdb TOVRENSYS --host-value hv "
              "--codepage 950 --command 1 --set sp01=PO01 --set edPrintDate=20250131 --exec "
              "--answer confirmation=No --answer lookup=2 --timeout 2.5 --headless"));
    ASSERT_EQ(p.Error, "");
    const THostOptions& o = p.Options;
    EXPECT_EQ(o.Module, "/x/M.so");
    EXPECT_EQ(o.User, "0002");
    EXPECT_EQ(o.Company, "DEMO01");
    EXPECT_EQ(o.SystemDb, "TOVRENSYS");
    EXPECT_EQ(o.CodePage, "950");
    EXPECT_EQ(o.HostValue, "hv");
    EXPECT_EQ(o.CommandMode, 1);
    // Pairs are cut at the equals sign and stay in the order given, while the answers below keep
    // their text whole.
    EXPECT_EQ(o.Values, (std::vector<std::pair<std::string, std::string>>{
                            {"sp01", "PO01"}, {"edPrintDate", "20250131"}}));
    EXPECT_TRUE(o.Exec);
    EXPECT_EQ(o.Answers, (std::vector<std::string>{"confirmation=No", "lookup=2"}));
    EXPECT_DOUBLE_EQ(o.TimeoutSeconds, 2.5);

    // No arguments is a valid command line, and it yields the defaults.
    THostOptions d = ParseCommandLine({}).Options;
    EXPECT_EQ(d.Module, "");
    EXPECT_FALSE(d.User || d.CommandMode);
    EXPECT_DOUBLE_EQ(d.TimeoutSeconds, 10);
    EXPECT_TRUE(ParseCommandLine({"--help"}).Options.Help);
    // TimeoutGiven tells a timeout of 10 that was typed from the default of 10, which the value
    // alone cannot show.
    EXPECT_FALSE(d.Gui || d.TimeoutGiven);
    THostOptions g = ParseCommandLine({"--gui"}).Options;
    EXPECT_TRUE(g.Gui);
    EXPECT_FALSE(g.TimeoutGiven);
    EXPECT_TRUE(o.TimeoutGiven);
}

TEST(CommandLine, RefusesBadArguments) {
    // Each row holds a command line and a piece of text its error must contain. The fragments are
    // short, so the rest of a message can be reworded without touching the table.
    const std::pair<const char*, const char*> bad[] = {
        {"--module", "--module needs a file"},
        {"--module a --module b", "given twice"},
        {"--user", "--user needs a value"},
        {"--company ", "--company must not be empty"},
        {"--codepage 1252", "936, 950 or 437"},
        {"--command", "needs a mode"},
        {"--command x", "needs a mode"},
        {"--command -1", "needs a mode"},
        {"--command 1 --command 2", "given twice"},
        {"--set sp01=1", "belong to a --command"},
        {"--set-rows sp01=1", "belong to a --command"},
        {"--command 1 --set-range sp01=A", "NAME=FROM,TO"},
        {"--command 1 --set-range sp01=A,B,C", "NAME=FROM,TO"},
        {"--command 1 --set-rows =A", "NAME=VALUE"},
        {"--exec", "belong to a --command"},
        {"--command 1 --set novalue", "NAME=VALUE"},
        {"--command 1 --set =x", "NAME=VALUE"},
        {"--timeout soon", "seconds"},
        {"--timeout -1", "seconds"},
        {"--timeout 1e9", "seconds"},
        {"--timeout nan", "seconds"},
        {"--host-value a --no-host-value", "exclude each other"},
        {"--gui --headless", "exclude each other"},
        {"--verbose", "unknown argument --verbose"},
        {"KELM44C.so", "unknown argument KELM44C.so"},
    };
    for (const auto& [args, why] : bad) {
        std::string e = ParseCommandLine(Split(args)).Error;
        EXPECT_NE(e.find(why), std::string::npos) << args << ": " << e;
    }
}

TEST(CommandLine, BuildsTheHostCommand) {
    // The shape is [mode, [True, [names, values]]]. Names and values are parallel lists matched by
    // position, and each name is paired with an empty string.
    EXPECT_EQ(
        VariantText(HostCommand(1, {{"sp01", "PO01"}, {"edPrintDate", "20250131"}})),
        "[1, [True, [[[\"\", \"sp01\"], [\"\", \"edPrintDate\"]], [\"PO01\", \"20250131\"]]]]");
    EXPECT_EQ(VariantText(HostCommand(5, {})), "[5, [True, (empty)]]");
    const THostOptions o =
        ParseCommandLine(Split("--command 5 --set-range sp01=PO01-1, --set-rows sp02=a,b "
                               "--set-lines meNote=x"))
            .Options;
    // Each list option becomes an array in the value list. A range starts with character 4, and
    // "PO01-1," leaves its upper end as an empty string; rows start with character 5; lines carry
    // only their text.
    EXPECT_EQ(VariantText(HostCommand(5, {}, o.Lists)),
              "[5, [True, [[[\"\", \"sp01\"], [\"\", \"sp02\"], [\"\", \"meNote\"]], "
              "[[\"\\x04\", \"PO01-1\", \"\"], [\"\\x05\", \"a\", \"b\"], [\"x\"]]]]]");
}

TEST(VariantText, ShowsValuesAsTheHostPrintsThem) {
    // The first index picks name or value and the second picks the pair. The text puts the last
    // dimension outermost, so the cells (0,0) and (1,0) print together as ["Sys001", "1"].
    kv::Variant grid = kv::VarArrayCreate({{0, 1}, {0, 1}});
    grid.Array().At({0, 0}) = kv::Variant("Sys001");
    grid.Array().At({1, 0}) = kv::Variant("1");
    grid.Array().At({0, 1}) = kv::Variant("Sys002");
    grid.Array().At({1, 1}) = kv::Variant("/");
    // Strings are quoted, with quotes and line ends escaped, so a string "(empty)" could not be
    // mistaken for an empty value.
    const std::pair<kv::Variant, const char*> cases[] = {
        {kv::Variant(), "(empty)"},
        {kv::Variant::Null(), "(null)"},
        {kv::Variant("a \"b\"\r\n"), "\"a \\\"b\\\"\\r\\n\""},
        {kv::Variant(u"宽"), "\"宽\""},
        {kv::Variant(12), "12"},
        {kv::Variant(false), "False"},
        {grid, "[[\"Sys001\", \"1\"], [\"Sys002\", \"/\"]]"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(VariantText(v), text);
}

} // namespace
