// What a person is shown of an error text, and what stays for the alert log.
#include "platform/rtl/UserText.h"

#include <gtest/gtest.h>

namespace {

// A class-name prefix goes even in mid-text after a bare CR, and so does the bracketed SQL. An
// unclosed "[SQL:" takes the rest with it, leaving an empty text. Backslash escapes spelled out in
// the text, \r\n, become one real line feed.
TEST(UserText, TechnicalPartsStayOutOfThePersonsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"TKvADOQuery: SQL error: database is locked [SQL: INSERT INTO ADMJA (JA001) VALUES (:A)]",
         "database error: database is locked"},
        {"TKvADOQuery: SQL error: x [SQL: SELECT 1 ...]; then more",
         "database error: x; then more"},
        {"The job failed.\\r\\nSee the log.", "The job failed.\nSee the log."},
        {"有问题! 原因: \rTKvADOConnection: cannot open", "有问题! 原因: \rcannot open"},
        {"Totally plain", "Totally plain"},
        {"TV is not a class prefix", "TV is not a class prefix"},
        {"[SQL: unterminated", ""},
    };
    for (const auto& [technical, shown] : cases)
        EXPECT_EQ(kv::TextForPerson(technical), shown) << technical;
}

} // namespace
