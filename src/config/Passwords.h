// Stored form of the database passwords in the server configuration file.
// The form is fixed by the file format: hexadecimal byte pairs of the password
// (in the system code page), each byte rotated by its position. It keeps the
// password from standing in the file as typed; it is no encryption.
#pragma once
#include <string>
#include <string_view>

namespace kelm44 {

// Stands for the empty password, so that the stored form is never empty.
inline constexpr std::string_view EmptyPasswordMarker = "Kt_Omit_Blank_Nil_Hollow_Fill_Marker";
// What unscrambling a malformed stored text gives; it then fails as a password.
inline constexpr std::string_view BadPasswordMarker = "Kt_Bad_Cipher_Outcome";

// The stored form of Password (UTF-8); a Password that is the marker itself gets a form of
// its own (the marker's followed by "~"), so that it does not read back empty. Raises kv::EConvertError when the system
// code page cannot hold every character of it: storing a "?" instead would keep
// a password that no longer matches.
std::string ScramblePassword(std::string_view Password);

// The password (UTF-8) of a stored form; empty for the empty-password marker.
// Never raises: a malformed text gives BadPasswordMarker and one error report.
std::string UnscramblePassword(std::string_view Stored);

} // namespace kelm44
