// LibStrs: the stateless helpers every form uses. Delimited fields, the ERP's
// date display types and eight-digit date texts, text conversion of values
// exchanged with the application server, and the captions of dialog buttons.
//
// None of these raise: bad input gives an empty text, 0, False or the input
// back. 8-bit texts are UTF-8, wide texts UTF-16.
#pragma once
#include <cstdint>
#include <string>

#include "kelm44/Variant.h"
#include "platform/rtl/DateUtils.h"

namespace kelm44 {

// --- Text (LibStrsText.cpp) ---------------------------------------------------

// The N-th field of S (the first is 1), fields separated by the whole text Sep;
// the last field runs to the end. "" for N < 1, an empty S or too few fields.
std::string GetField(const std::string& S, const std::string& Sep, int N);
// Occurrences of Sep plus one; 0 for an empty S.
int FieldCount(const std::string& S, const std::string& Sep);
// Head := S up to the first Sep, S := the rest after it; without Sep Head := S, S := "".
void SplitFirst(std::string& S, const std::string& Sep, std::string& Head);
// Replaces Old by New until Old no longer occurs, also where a replacement forms
// a new occurrence with its surroundings; nothing when Old and New are equal
// ignoring case or Old is empty. TrimResult trims blanks and control characters.
std::string ReplaceText(const std::string& S, const std::string& Old, const std::string& New,
                        bool TrimResult);
// S followed by Pad up to Width characters (UTF-8 characters, not bytes).
std::string PadRight(const std::string& S, int Width, char Pad = ' ');
// True exactly for "127.0.0.1": the job then runs in-process.
bool IsLocalAddress(const std::string& S);
#ifndef KV_REDUCED
// S as a decimal number; Default when it is none (or does not fit a double).
double StrToFloatDefault(const std::string& S, double Default);
// The system temporary folder, ending with "/".
std::string GetTempFolder();
#endif

// Chinese caption of a standard dialog button by its component name ("Yes",
// "NoToAll" ...), compared exactly; any other name is returned as it is.
std::string ButtonCaption(const std::string& Name);

// --- Variants (LibStrsVariant.cpp) ------------------------------------------------

kv::Variant IIf(bool Cond, const kv::Variant& A, const kv::Variant& B);
// True for an empty (unassigned) or null value.
bool VarIsBlank(const kv::Variant& V);
// Prefix "\003" A[0] "\003" then A[1..A[0]] each followed by "\003" (A[0] is
// the count, cut to the elements A has). "" when A is no array with element 0.
std::u16string JoinConditionRow(const std::string& Prefix, const kv::Variant& A);

// --- Dates (LibStrsDate.cpp) ----------------------------------------------------
// Date display types: 1 y/m/d, 2 m/d/y, 3 d/m/y, 4 and 5 Republic-of-China year
// (year - 1911, at least 2 or 3 digits)/m/d. Sep contributes its first character.

std::string FormatDateByType(int Type, const std::string& Sep, kv::TDateTime D);
std::string FormatYearMonthByType(int Type, const std::string& Sep, kv::TDateTime D);
// Text in the layout of Type, parts separated by the whole text Sep; a day past
// the month's end runs on into the next month. 0 when it makes no date.
kv::TDateTime ParseDateByType(const std::string& Text, int Type, const std::string& Sep);
// The year, month and day of the three parts of a date in the layout of Type
// (the year plus 1911 for types 4 and 5); false for a type outside 1-5.
bool DatePartsByType(int Type, std::int64_t P1, std::int64_t P2, std::int64_t P3,
                     std::int64_t& Year, std::int64_t& Month, std::int64_t& Day);
// "yyyymmdd" (exactly eight digits) as a date; 0 when it is no existing date.
kv::TDateTime Date8ToDate(const std::string& S);
// True for "" and for an existing date "yyyymmdd" from "17530101" to "99991231".
bool IsValidDate8(const std::string& S);
// D (a "yyyymmdd" text or a date value) moved by N years ("Y"), months ("M") or
// days ("D"), as "yyyymmdd"; "" for any other part, a date of 0 or a result
// outside the calendar. A day the month lacks becomes the month's last day; a
// 29 February moved into a common year stays as it was.
std::string DateAdd(const kv::Variant& D, const std::string& Part, int N);
// 28 to 31; 0 when Month is outside 1-12.
int DaysInMonth(int Year, int Month);

// --- Code pages (LibStrsVariant.cpp) ------------------------------------------------
// Inside the process every 8-bit text is UTF-8, so these convert between UTF-8
// and UTF-16 whatever code page the caller names: the code page is the one the
// text was assumed to be in when it was stored (936 for the application server).
// Ill-formed sequences become U+FFFD. Legacy bytes are kv::EncodeText's job.

std::string WideToCodePage(std::u16string_view W, int CodePage);
std::u16string CodePageToWide(const std::string& S, int CodePage);
// A copy of V with its texts as 8-bit (VarWideToCodePage) or wide texts
// (VarCodePageToWide). Arrays: one dimension is walked into nested arrays at any
// depth, two dimensions convert their own elements only, more are left as they
// are. On an error the line goes to the "libstrs" alert log and V comes back.
kv::Variant VarWideToCodePage(const kv::Variant& V, int CodePage);
kv::Variant VarCodePageToWide(const kv::Variant& V, int CodePage);

} // namespace kelm44
