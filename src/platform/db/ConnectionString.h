// Connection strings: "Key=Value" pairs separated by ";", as ADO wrote them.
//
//   Provider=SQLite;Data Source=/srv/erp/DEMO01.db;Attach=TOVRENSYS=/srv/erp/sys.db
//
// Keys compare without regard to case and to blanks inside them ("Data
// Source" = "datasource"). Blanks around keys and values are dropped. A value
// may be quoted with "..." or '...' to hold ";" or leading blanks; inside, the
// quote character is doubled. Empty segments are ignored. A key may repeat:
// Value gives the last one, Values all of them in order.
//
// Error messages name keys and segment numbers, never values: a value may be
// a password.
#pragma once
#include "kelm44/Export.h"
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::db {

class KV_EXPORT ConnectionString {
public:
    struct Entry {
        std::string Key; // as written, trimmed
        std::string Value;
    };

    ConnectionString() = default;
    // Raises EDatabaseError for a segment without "=", an empty key or an
    // unterminated quote.
    static ConnectionString Parse(std::string_view text);

    const std::vector<Entry>& Entries() const noexcept { return entries_; }
    bool Has(std::string_view key) const;
    // The last value of key, or def when it is not there.
    std::string Value(std::string_view key, std::string_view def = {}) const;
    std::vector<std::string> Values(std::string_view key) const;

    // Builds a string; Text quotes values that need it, so Parse(Text()) gives
    // the same entries back.
    ConnectionString& Add(std::string key, std::string value);
    std::string Text() const;

    // What a provider checks first. CheckKeys raises EDatabaseError for a key
    // whose normal form is not in `known`, naming the provider; Required
    // raises it when the key is missing or empty ("... has no Key (what)");
    // ReadOnlyMode is Mode: ReadWrite (the default) false, ReadOnly true,
    // anything else raises.
    void CheckKeys(std::initializer_list<std::string_view> known, std::string_view provider) const;
    std::string Required(std::string_view key, std::string_view what) const;
    bool ReadOnlyMode() const;

    // "datasource" for "Data Source": the form keys are compared in.
    static std::string NormalKey(std::string_view key);

private:
    std::vector<Entry> entries_;
};

} // namespace kv::db
