#include "config/Passwords.h"

#include <bit>
#include <cstdint>

#include "kelm44/Exception.h"
#include "platform/rtl/CodePage.h"
#include "support/AlertLog.h"

namespace kelm44 {

namespace {

// Byte i (from 1) is rotated right by i mod 8 bits; the 8th, 16th ... stay as they are.
int Rotation(size_t position) {
    return static_cast<int>(position % 8);
}

std::string ScrambleBytes(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string stored;
    stored.reserve(bytes.size() * 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // At position 1 the letter "a" (0x61) turns right by one bit into 0xB0 and is stored as
        // "b0".
        uint8_t b = std::rotr(static_cast<uint8_t>(bytes[i]), Rotation(i + 1));
        stored += Digits[b >> 4];
        stored += Digits[b & 0x0F];
    }
    return stored;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The password bytes of a stored text; a last odd digit is ignored.
std::string UnscrambleBytes(std::string_view stored) {
    std::string bytes;
    bytes.reserve(stored.size() / 2);
    // i is the number of the pair, counted from 1 as in ScrambleBytes. With five digits the loop
    // ends after i = 2, since 2 * 3 exceeds 5.
    for (size_t i = 1; 2 * i <= stored.size(); ++i) {
        int hi = HexDigit(stored[2 * i - 2]), lo = HexDigit(stored[2 * i - 1]);
        // The pair itself is not named: it is part of a credential.
        if (hi < 0 || lo < 0)
            throw kv::EConvertError("Stored password: pair " + std::to_string(i) +
                                    " is not a hexadecimal number");
        auto b = static_cast<uint8_t>(hi << 4 | lo);
        bytes += static_cast<char>(std::rotl(b, Rotation(i)));
    }
    return bytes;
}

// The stored form of a password that is the empty-password marker itself. The marker's
// own scrambled form already means the empty password, and every even run of hexadecimal
// digits is some password's stored form; an odd text is one ScramblePassword never wrote.
constexpr char MarkerItselfSuffix = '~';

} // namespace

std::string ScramblePassword(std::string_view Password) {
    if (Password.empty()) return ScrambleBytes(EmptyPasswordMarker);
    if (Password == EmptyPasswordMarker) return ScrambleBytes(EmptyPasswordMarker) + MarkerItselfSuffix;
    std::string codePage = kv::SystemCodePage();
    std::string bytes = kv::EncodeText(Password, codePage);
    if (kv::DecodeText(bytes, codePage) != Password)
        throw kv::EConvertError("The password holds characters that code page " + codePage +
                                " cannot store");
    return ScrambleBytes(bytes);
}

std::string UnscramblePassword(std::string_view Stored) {
    try {
        std::string bytes = UnscrambleBytes(Stored);
        if (bytes == EmptyPasswordMarker)
            return Stored.size() % 2 == 1 && Stored.back() == MarkerItselfSuffix
                       ? std::string(EmptyPasswordMarker)
                       : std::string();
        return kv::DecodeText(bytes, kv::SystemCodePage());
    } catch (const std::exception& E) {
        ReportError(&E, ScrambleBytes("DecodeSQLSa"), "解析 Sa 时发生错误!");
        return std::string(BadPasswordMarker);
    }
}

} // namespace kelm44
