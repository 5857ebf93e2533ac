// Putting a reversed range in order when the focus leaves the panel, and
// reading range texts as dates.
#include "controls/SelectPnl.h"
#include "platform/rtl/SysUtils.h"

namespace kelm44 {

using namespace kv;

namespace {

// Sets an edit's text unless the mask refuses it (the edit then stays as it is).
void PutText(TYenMaskEdit* edit, const std::string& text) {
    if (edit->Text() == text) return;
    try {
        edit->SetText(text);
    } catch (const EDBEditError&) {
    }
}

// Every byte up to the space goes, control characters included. The cast to unsigned keeps the
// bytes of 0x80 and above, which a signed char would hold as negative and so drop.
std::string WithoutBlanks(std::string_view s) {
    std::string r;
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') r += c;
    return r;
}

// A number text in plain form: its integer part, "." and its fraction part,
// each without blanks, so that reading it as a number cannot fail on layout.
std::string PlainNumber(const std::string& text) {
    // Only the first dot splits. "1 234. 50" becomes "1234.50", "12." becomes "12", and "- .5"
    // becomes "-0.5", because a bare sign or nothing before the dot gets a zero.
    std::size_t dot = text.find('.');
    std::string whole = WithoutBlanks(std::string_view(text).substr(0, dot));
    if (dot == std::string::npos) return whole;
    std::string fraction = WithoutBlanks(std::string_view(text).substr(dot + 1));
    if (fraction.empty()) return whole;
    return (whole.empty() || whole == "-" || whole == "+" ? whole + "0" : whole) + "." + fraction;
}

double NumberOrZero(const std::string& text) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : 0;
}

int CountOf(const std::string& text, const std::string& sign) {
    // An empty sign would be found at the same position again and again, and the loop would never
    // end.
    if (sign.empty()) return 0;
    int n = 0;
    for (std::size_t p = text.find(sign); p != std::string::npos;
         p = text.find(sign, p + sign.size()))
        ++n;
    return n;
}

} // namespace

// Works on the texts the edits hold after trimming; the begin edit's mask decides about the
// trimming for both. A range with an empty end is left alone, and equal values are not swapped.
void TSelectPanel::NormaliseRange() {
    if (FBeginEdit->EditMask().rfind('!', 0) != 0) {
        PutText(FBeginEdit, Trim(FBeginEdit->Text()));
        PutText(FEndEdit, Trim(FEndEdit->Text()));
    }
    std::string b = FBeginEdit->Text(), e = FEndEdit->Text();
    if (b.empty() || e.empty()) return;
    auto exempt = [&] {
        if (b == FBlankText || e == FBlankText) return true;
        return useDiscard_ && (Trim(b) == discard_ || Trim(e) == discard_);
    };
    bool swap = false;
    switch (valueType_) {
    case vt_String:
    case vt_Time:
        swap = !exempt() && CompareStr(b, e) > 0;
        break;
    case vt_Number:
        // A text that is no whole number counts as 0 here.
        swap = StrToInt64Def(e, 0) < StrToInt64Def(b, 0);
        break;
    case vt_Date:
        if (!autoChangeDateSite_ || exempt()) break;
        if (dateType_ == dt_NoneCare)
            swap = CompareStr(b, e) > 0;
        else
            swap = ParseRangeDate(b) > ParseRangeDate(e);
        break;
    case vt_Float:
        // The plain form goes into the edits even when the order is already right.
        b = PlainNumber(b);
        e = PlainNumber(e);
        PutText(FBeginEdit, b);
        PutText(FEndEdit, e);
        swap = NumberOrZero(e) < NumberOrZero(b);
        break;
    case vt_OtherMask:
        break;
    }
    if (!swap) return;
    // Read again, since the float case has changed b and e and a mask may have refused the plain
    // form. What changes places is what the edits really show.
    b = FBeginEdit->Text();
    e = FEndEdit->Text();
    PutText(FBeginEdit, e);
    PutText(FEndEdit, b);
}

// Returns 0 for whatever cannot be read as a date. The count of signs picks the form, and an empty
// sign counts as none, so the splitting below always has a real sign to look for.
TDateTime TSelectPanel::ParseRangeDate(const std::string& text) const {
    std::string t = Trim(text);
    if (t.empty() || t == Trim(FBlankText)) return 0;
    const std::string& sign = dateSign_;
    switch (CountOf(t, sign)) {
    case 1: // a month without its day: the first of that month
        switch (dateType_) {
        case dt_YYYYMMDD:
        case dt_YYMMDD:
        case dt_YYYMMDD:
            t += sign + "01";
            break;
        case dt_MMDDYYYY:
            // The month takes the first two characters: with "/" as sign, "03/2024" becomes "03" +
            // "/01" + "/2024".
            t = t.substr(0, 2) + sign + "01" + (t.size() > 2 ? t.substr(2, 5) : std::string());
            break;
        case dt_DDMMYYYY:
            t = "01" + sign + t;
            break;
        default:
            return 0;
        }
        break;
    case 2:
        break;
    default:
        return 0;
    }
    int part[3];
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        // Two signs are certain by now, so the third part is simply the rest of the text.
        std::size_t to = i < 2 ? t.find(sign, from) : std::string::npos;
        if (i < 2 && to == std::string::npos) return 0;
        if (!TryStrToInt(Trim(t.substr(from, to == std::string::npos ? to : to - from)), part[i]))
            return 0;
        from = to == std::string::npos ? to : to + sign.size();
    }
    int y, m, d;
    switch (dateType_) {
    case dt_YYYYMMDD:
        y = part[0], m = part[1], d = part[2];
        break;
    case dt_MMDDYYYY:
        m = part[0], d = part[1], y = part[2];
        break;
    case dt_DDMMYYYY:
        d = part[0], m = part[1], y = part[2];
        break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
        // The bound of 8088 keeps the sum within four digits and is tested before adding, so a
        // huge number cannot overflow. A year part of 113 gives 2024.
        if (part[0] > 9999 - 1911) return 0;
        y = part[0] + 1911, m = part[1], d = part[2];
        break;
    default:
        return 0;
    }
    TDateTime date = 0;
    return TryEncodeDate(y, m, d, date) ? date : 0;
}

} // namespace kelm44
