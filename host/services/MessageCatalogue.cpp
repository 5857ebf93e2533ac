/*
 * Fetches a message text with one statement, whose language column is settled when the object is
 * built. A missing row and a null text are treated alike: the caller gets a substitute text with
 * Found false.
 */
#include "host/services/MessageCatalogue.h"

#include "host/services/ErpDatabase.h"

namespace kvhost {

std::string_view TMessageCatalogue::LanguageColumn(std::string_view codePage) {
    if (codePage == "936") return "MG003";
    if (codePage == "950") return "MG004";
    return "MG005";
}

// The column name cannot be bound, so it is joined in from LanguageColumn's literals. db is held
// by reference and must outlive the catalogue.
TMessageCatalogue::TMessageCatalogue(TErpDatabase& db, const std::string& codePage)
    : db_(db), sql_("SELECT " + std::string(LanguageColumn(codePage)) + " FROM " +
                    db.SystemPrefix() + "TMMSG WHERE MG001 = :T AND MG002 = :N") {}

TMessageCatalogue::TMessage TMessageCatalogue::Lookup(std::string_view type,
                                                      std::string_view number) {
    kv::Variant v = db_.Value(sql_, {kv::Variant(type), kv::Variant(number)});
    if (!v.IsEmpty() && !v.IsNull()) return {kv::VarToStr(v), true};
    return {"Message " + std::string(type) + ";" + std::string(number) +
                " is not in the message catalogue",
            false};
}

} // namespace kvhost
