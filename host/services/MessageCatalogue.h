// The catalogue messages the host hands to modules: one row of TMMSG per type
// letter and number, with the text in simplified Chinese, traditional
// Chinese and English; "%s" marks where the caller's arguments go.
#pragma once
#include <string>
#include <string_view>

namespace kvhost {

class TErpDatabase;

class TMessageCatalogue {
public:
    // codePage chooses the language: "936" simplified, "950" traditional
    // Chinese, anything else English.
    TMessageCatalogue(TErpDatabase& db, const std::string& codePage);

    struct TMessage {
        std::string Text;
        bool Found = false;
    };
    // For a code the catalogue does not hold, a text naming the code.
    TMessage Lookup(std::string_view type, std::string_view number);

    static std::string_view LanguageColumn(std::string_view codePage);

private:
    TErpDatabase& db_;
    std::string sql_;
};

} // namespace kvhost
