/*
 * Answers a client's request for saved schemes by reading GENES through the owner's database, for
 * the user and program that LoadTable left in the owner.
 */
#include "lib/ConSaveProvider.h"

#include "lib/TallivoxDM.h"

namespace tallivox {

void TConSaveProvider::GetRecords(const kv::Variant&, std::vector<kv::TProviderField>& fields,
                                  std::vector<std::vector<kv::Variant>>& rows) {
    // The order must match the SELECT list below, since the rows carry values without column
    // names. Filling it first describes the columns even when no rows follow.
    fields = {{"NCONDITION", kv::ftString, 40, true}, {"CREATOR", kv::ftString, 20, true},
              {"PROGRAMME", kv::ftString, 20, true},  {"SCONDITION", kv::ftMemo, 0, false},
              {"VCONDITION", kv::ftMemo, 0, false},   {"CREATE_DATE", kv::ftString, 8, false}};
    rows.clear();
    if (owner_.SchemeUser().empty()) return; // LoadTable has not run
    rows = owner_.Db().Select(
        "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM GENES "
        "WHERE CREATOR = :CREATOR AND PROGRAMME = :PROGRAMME ORDER BY NCONDITION",
        {kv::Variant(owner_.SchemeUser()), kv::Variant(owner_.SchemeProgram())});
}

} // namespace tallivox
