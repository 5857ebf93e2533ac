// The two request shapes of a server library's Execute (kelm44/ServerModule.h).
#include "kelm44/Exception.h"
#include "kelm44/ServerModule.h"
#include "platform/rtl/SysUtils.h"

namespace kv::svr {

namespace {

[[noreturn]] void Refuse(int index, const std::string& what) {
    throw EVariantError("Job request element " + std::to_string(index) + " " + what);
}

const Variant& Element(const Variant& request, int index) {
    return request.Array()[index].Target();
}

std::string Text(const Variant& request, int index) {
    const Variant& v = Element(request, index);
    if (v.IsEmpty() || v.IsNull()) return {};
    if (!v.IsText() && !v.IsNumeric()) Refuse(index, "is not a text");
    return v.ToString();
}

std::int32_t Integer(const Variant& request, int index) {
    const Variant& v = Element(request, index);
    if (v.IsEmpty()) return 0;
    try {
        return v.ToInt();
    } catch (const EVariantError&) {
        Refuse(index, "is not a number");
    }
}

} // namespace

TJobRequest ParseJobRequest(const Variant& Request) {
    const Variant& r = Request.Target();
    if (VarArrayDimCount(r) != 1 || r.Array().LowBound(1) != 0)
        throw EVariantError("The job request is not an array with low bound 0");
    const int size = r.Array().HighBound(1) + 1;
    TJobRequest job;
    if (size == BatchRequestSize) {
        job.Batch = true;
        job.JobId = Text(r, 0);
        job.CompanyId = Text(r, 1);
        job.UserId = Text(r, 2);
        job.Conditions = Element(r, 3);
        job.SystemDb = Text(r, 4);
        job.TaskKey = Text(r, 5);
        job.ProductCode = Integer(r, 6);
        job.RunKind = "B";
    } else if (size == LongRequestSize) {
        job.JobId = Text(r, 0);
        job.Extra = Text(r, 1);
        job.CompanyId = Text(r, 2);
        job.UserId = Text(r, 3);
        job.SystemDb = Text(r, 4);
        job.Conditions = Element(r, 5);
        job.Flag = Integer(r, 6);
        job.RunKind = UpperCase(Text(r, 7));
        job.TaskKey = Text(r, 8);
        job.ProductCode = Integer(r, 9);
        job.HasPrintDate = Integer(r, 10) != 0;
        job.UICodePage = Integer(r, 11);
    } else {
        throw EVariantError("The job request has " + std::to_string(size) + " elements, not " +
                            std::to_string(BatchRequestSize) + " or " +
                            std::to_string(LongRequestSize));
    }
    if (job.JobId.empty()) Refuse(0, "(the job number) is empty");
    if (!job.Conditions.IsEmpty() && !job.Conditions.IsNull() && !job.Conditions.IsArray())
        Refuse(job.Batch ? 3 : 5, "(the condition values) is not an array");
    return job;
}

Variant BuildJobRequest(const TJobCall& c) {
    if (UpperCase(c.RunKind) == "B")
        return VarArrayOf({Variant(c.JobId), Variant(c.CompanyId), Variant(c.UserId), c.Params,
                           Variant(c.SystemDb), Variant(c.TaskKey), Variant(c.ProductCode)});
    return VarArrayOf({Variant(c.JobId), Variant(c.Extra), Variant(c.CompanyId),
                       Variant(c.UserId), Variant(c.SystemDb), c.Params, Variant(c.Flag),
                       Variant(UpperCase(c.RunKind)), Variant(c.TaskKey), Variant(c.ProductCode),
                       Variant(c.HasPrintDate ? 1 : 0), Variant(c.UICodePage)});
}

} // namespace kv::svr
