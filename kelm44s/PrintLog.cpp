/*
 * Rewrites a job's rows in the print log by deleting them and then running one INSERT per order,
 * and relies on the caller's transaction to bring the old rows back if an insert fails.
 */
#include "PrintLog.h"

#include "platform/db/KvADO.h"

namespace kelm44s {

void RecordPrintedOrders(kv::TKvADOConnection& Db, const TPrintStamp& Stamp,
                         const std::vector<const TPurchaseOrder*>& Orders) {
    kv::TKvADOQuery q;
    q.SetConnection(&Db);
    q.SetSQL("DELETE FROM PURTP WHERE TP003 = :TP003");
    q.ParamByName("TP003").SetAsString(Stamp.JobId);
    q.ExecSQL();
    q.SetSQL("INSERT INTO PURTP (TP001, TP002, TP003, TP004, TP005, COMPANY, CREATOR, "
             "CREATE_DATE, FLAG) VALUES (:TP001, :TP002, :TP003, :TP004, :TP005, :COMPANY, "
             ":CREATOR, :CREATE_DATE, 1)");
    // These values are the same for every row and are bound once; the loop changes only the
    // order's type and number before each execution.
    q.ParamByName("TP003").SetAsString(Stamp.JobId);
    q.ParamByName("TP004").SetAsString(Stamp.PrintDate);
    q.ParamByName("TP005").SetAsString(Stamp.Time);
    q.ParamByName("COMPANY").SetAsString(Stamp.CompanyId);
    q.ParamByName("CREATOR").SetAsString(Stamp.UserId);
    q.ParamByName("CREATE_DATE").SetAsString(Stamp.Stamp);
    for (const TPurchaseOrder* o : Orders) {
        q.ParamByName("TP001").SetAsString(o->Type);
        q.ParamByName("TP002").SetAsString(o->Number);
        q.ExecSQL();
    }
}

} // namespace kelm44s
