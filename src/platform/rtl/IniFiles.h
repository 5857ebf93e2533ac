// Read-only INI files with the classic section/key/default rules. The file is read once,
// when the object is made; sections and keys are compared without regard to ASCII case.
#pragma once
#include "kelm44/Export.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A value that reads of this process give instead of what a file of that
// name (without folder, any case) holds: a host's command-line choice over
// an installation's configuration (ReadString only). Kept until cleared.
KV_EXPORT void SetIniOverride(std::string fileName, std::string section, std::string key,
                              std::string value);
KV_EXPORT void ClearIniOverrides();

class KV_EXPORT TIniFile {
public:
    // Reads the file: UTF-8 (a BOM is skipped), UTF-16 with a BOM, or anything else that is
    // not valid UTF-8 taken as legacy GBK (code page 936). A missing file reads as empty.
    explicit TIniFile(std::string fileName);
    // The same rules over text already in memory.
    static TIniFile FromText(std::string_view text, std::string fileName = {});

    const std::string& FileName() const { return fileName_; }

    // The value trimmed of blanks, without one pair of surrounding quotes (" or ');
    // the first of duplicate keys wins; a missing section or key gives the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal, "$hex" or "0xhex" (optionally signed); anything else gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // 0 is false, other numbers true, anything else the default.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    std::vector<std::string> ReadSections() const;                        // file order
    std::vector<std::string> ReadSection(std::string_view section) const; // distinct keys
    // The "key=value" lines of the section as written (trimmed), in file order.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

private:
    struct Span {
        uint32_t pos = 0, len = 0;
    };
    struct Entry {
        uint32_t section;
        Span key, value, line;
        bool first; // first occurrence of its key in the section
    };
    struct Section {
        Span name;
        uint32_t begin = 0, end = 0; // range in entries_ and byKey_
    };

    TIniFile() = default;
    void Parse(std::string text);
    std::string_view View(Span s) const { return std::string_view(*text_).substr(s.pos, s.len); }
    // The same part of the text with ASCII letters in lower case.
    std::string_view Folded(Span s) const {
        return std::string_view(*folded_).substr(s.pos, s.len);
    }
    const Section* FindSection(std::string_view name) const;
    const Entry* FindEntry(std::string_view section, std::string_view key) const;

    std::string fileName_;
    std::shared_ptr<const std::string> text_;
    std::shared_ptr<const std::string> folded_; // text_ folded: names compare by bytes
    std::vector<Section> sections_;
    std::vector<Entry> entries_;   // grouped by section, file order within a section
    std::vector<uint32_t> byKey_;  // per section range: entry indices sorted by key
    std::vector<uint32_t> byName_; // section indices sorted by name
};

// Integer text as the INI and registry readers accept it: optional sign, then decimal
// digits, "$" + hex or "0x" + hex (hex up to 8 digits, wrapping like a 32-bit value).
KV_EXPORT bool ParseIniInteger(std::string_view text, int& value);

} // namespace kv
