// The job parameter array: the environment block and the condition texts and
// values the descendants fill, each checked before the job may be submitted.
#include "framework/BaseGene.h"

#include <algorithm>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

namespace {

// Yields -1 for a value that is not a one-dimensional array, so CheckBlock can refuse it by the
// same comparison that catches a wrong size.
int HighBoundOf(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    return kv::VarArrayDimCount(v) == 1 ? v.Array().HighBound(1) : -1;
}

// Null marks an element nobody has filled yet; CheckBlock looks for it after the fill methods have
// run.
kv::Variant NullBlock(int ACount) {
    kv::Variant block = kv::VarArrayCreate({{1, ACount}});
    for (kv::Variant& e : block.Array().Elements())
        e = kv::Variant::Null();
    return block;
}

// Unassigned or Null; an empty text is a value (an unfilled print date).
bool IsBlank(const kv::Variant& V) {
    const kv::Variant& v = V.Target();
    return v.IsEmpty() || v.IsNull();
}

} // namespace

// The size is compared first, then the elements, and the first fault ends the check. The second
// number in the message depends on the fault: a block of 5 with element 3 still Null reports
// "W;000003;name;5;3", while a block with upper bound 4 reports "W;000002;name;5;4".
bool TfrmBaseGene::CheckBlock(const kv::Variant& ABlock, int AExpected, const char* AKey,
                              const char* ADefault) {
    std::string name = TextOf("TfrmBaseGene", AKey, ADefault, true);
    int high = HighBoundOf(ABlock);
    if (high != AExpected) {
        ReportMessageCode("W;000002;" + name + ";" + std::to_string(AExpected) + ";" +
                          std::to_string(high));
        return false;
    }
    const kv::VarArray& a = ABlock.Target().Array();
    // The loop counts from 1, and the test against the lower bound keeps it from reading elements
    // that a replaced array does not have.
    for (int i = 1; i <= high; ++i)
        if (i >= a.LowBound(1) && IsBlank(a[i])) {
            ReportMessageCode("W;000003;" + name + ";" + std::to_string(AExpected) + ";" +
                              std::to_string(i));
            return false;
        }
    ReportMessageCode("");
    return true;
}

bool TfrmBaseGene::BuildRequest() {
    // A form without conditions may still submit when HostValuesAreControls is set; its text and
    // value blocks then have no elements.
    if (EnvironmentCount <= 0 || (ConditionCount <= 0 && !HostValuesAreControls)) {
        ReportMessageCode("I;000003");
        return false;
    }
    try {
        kv::Variant env = NullBlock(EnvironmentCount);
        int count = ConditionCount > 0 ? ConditionCount : 0;
        kv::Variant texts = NullBlock(count), values = NullBlock(count);
        // The offset places the base class's conditions after the descendant's. With
        // ConditionCount 5 and BaseConditionCount 1 it is 4, and the print date lands in element 4
        // + 1 = 5.
        if (!FillConditionTexts(texts, ConditionCount - BaseConditionCount)) return false;
        if (!CheckBlock(texts, ConditionCount, "sOption", "选择条件文字")) return false;
        if (!FillConditionValues(values, ConditionCount - BaseConditionCount)) return false;
        if (!CheckBlock(values, ConditionCount, "sOptionInf", "选择条件信息")) return false;
        if (!FillEnvironment(env, EnvironmentCount)) return false;
        if (!CheckBlock(env, EnvironmentCount, "sEnvSetting", "环境设置")) return false;
        // Assigned only after the three blocks have passed, so a refused request leaves the
        // earlier JobParams as they were. Only the texts and values go through the converter; the
        // environment block does not.
        JobParams = kv::VarArrayOf({std::move(env), KvConverter->InterfaceToData(texts),
                                    KvConverter->InterfaceToData(values)});
        return true;
    } catch (const std::exception& e) {
        // A descendant's fill that raises refuses the job like a failed fill.
        return RefuseRequest(e);
    }
}

bool TfrmBaseGene::RefuseRequest(const std::exception& AError) {
    // The text is the message's argument, so ";" must not split it.
    std::string why = AError.what();
    std::replace(why.begin(), why.end(), ';', ',');
    ReportMessageCode("E;000030;" + why);
    return false;
}

bool TfrmBaseGene::FillConditionTexts(kv::Variant& ATexts, int AOffset) {
    try {
        HasPrintDate = true;
        // The element is a pair: the caption shown to the user, then the name of the edit that
        // holds the value.
        ATexts.Target()[AOffset + BaseConditionCount] =
            kv::VarArrayOf({lblToday->Caption(), "edPrintDate"});
        return true;
    } catch (const std::exception&) {
        ReportMessageCode("E;000030;" + GetMessageText("I", "000011"));
        return false;
    }
}

bool TfrmBaseGene::FillConditionValues(kv::Variant& AValues, int AOffset) {
    try {
        AValues.Target()[AOffset + BaseConditionCount] = PrintDateValue();
        return true;
    } catch (const std::exception&) {
        ReportMessageCode("E;000030");
        return false;
    }
}

std::string TfrmBaseGene::PrintDateValue() {
    std::string text = kv::Trim(edPrintDate->Text());
    std::string sep = GetSysInfo("Sys002");
    if (sep.empty()) sep = "/";
    // An unfilled date such as "/  /" or a partial one such as "2024/05/" gives an empty text,
    // which CheckBlock accepts as a value, unlike Null.
    if (text.empty() || text.starts_with(sep) || text.ends_with(sep)) return {};
    return DisplayToDate(text);
}

bool TfrmBaseGene::FillEnvironment(kv::Variant& AEnv, int ACount) {
    // Elements 1 to 9 are set here, so the block needs at least nine. A larger EnvironmentCount
    // leaves Null elements that a descendant must fill, or CheckBlock refuses the job.
    kv::Variant& env = AEnv.Target();
    env[1] = kv::UpperCase(ProgramId);
    env[2] = EnvironmentCount;
    env[3] = ConditionCount;
    env[4] = CompanyId;
    env[5] = UserId;
    env[6] = SystemDb;
    env[7] = kv::Variant::Date(kv::Now());
    env[8] = ServerClassName;
    env[9] = kv::UpperCase(RunKind);
    return true;
}

} // namespace kelm44
