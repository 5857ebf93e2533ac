#include "QtFonts.h"
#include <QFontDatabase>
#include <cctype>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <unordered_map>

namespace kv::qt {

QColor ToQColor(TColor c) {
    if (c == clNone) return QColor(Qt::transparent);
    std::int32_t rgb = ColorToRGB(c);
    // Red sits in the lowest byte: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QString ToQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& s) {
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names of the Windows Chinese faces the forms use; none is installed on Linux.
bool IsChineseFaceName(const std::string& name) {
    static const char* const known[] = {
        "simsun", "nsimsun",  "simhei",  "mingliu",         "pmingliu",
        "kaiti",  "fangsong", "ms song", "microsoft yahei", "microsoft jhenghei"};
    std::string n = Lower(name);
    for (const char* k : known)
        if (n == k) return true;
    // A name written in Chinese ("宋体", "新細明體").
    for (unsigned char c : name)
        if (c >= 0x80) return true;
    return false;
}

bool IsTraditionalFaceName(const std::string& name) {
    std::string n = Lower(name);
    return n == "mingliu" || n == "pmingliu" || n == "microsoft jhenghei" ||
           name.find("細明") != std::string::npos;
}

// The charset outranks the name: "PMingLiU" with GB2312_CHARSET gives zh-cn, and only with a
// charset that is neither of the two does the name make it zh-tw.
const char* LangOf(TFontCharset charset, const std::string& name) {
    if (charset == CHINESEBIG5_CHARSET) return "zh-tw";
    if (charset == GB2312_CHARSET) return "zh-cn";
    if (IsTraditionalFaceName(name)) return "zh-tw";
    return "zh-cn";
}

// The family fontconfig picks for a name, and whether it covers lang.
QString Match(const char* family, const char* lang, bool* coversLang) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) {
        FcLangSet* ls = FcLangSetCreate();
        FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(lang));
        FcPatternAddLangSet(p, FC_LANG, ls);
        FcLangSetDestroy(ls);
    }
    // Both substitutions must come before FcFontMatch, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult r = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &r);
    QString out;
    if (m) {
        // This will point into m, so the text is copied to out before m is destroyed.
        FcChar8* fam = nullptr;
        if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch)
            out = QString::fromUtf8(reinterpret_cast<const char*>(fam));
        if (coversLang && lang) {
            // Only FcLangEqual counts as covered: a face that has the language for another
            // territory, zh-cn when zh-tw was asked, does not pass. Without a match coversLang is
            // not written, so the caller sets it beforehand.
            FcLangSet* ls = nullptr;
            *coversLang =
                FcPatternGetLangSet(m, FC_LANG, 0, &ls) == FcResultMatch &&
                FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
        }
        FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return out;
}

// Tahoma is the narrow sibling of the face fontconfig offers for it; the forms'
// sizes count on its widths, which the condensed cut of that face keeps.
QString NarrowStandIn(const std::string& name) {
    static const QString condensed = QStringLiteral("DejaVu Sans Condensed");
    static const bool installed = QFontDatabase::families().contains(condensed);
    return installed && Lower(name) == "tahoma" ? condensed : QString();
}

std::mutex cacheLock;
std::unordered_map<std::string, QStringList> cache;

} // namespace

QString CjkFamily(TFontCharset charset) {
    static QString sc, tc;
    // One slot for each script, filled on first use. When fontconfig's choice does not cover the
    // language, a fixed family name is stored instead, so the result is not empty.
    QString& slot = charset == CHINESEBIG5_CHARSET ? tc : sc;
    if (slot.isEmpty()) {
        const char* lang = charset == CHINESEBIG5_CHARSET ? "zh-tw" : "zh-cn";
        bool covers = false;
        QString f = Match("sans-serif", lang, &covers);
        if (!covers || f.isEmpty())
            f = charset == CHINESEBIG5_CHARSET ? "Noto Sans CJK TC" : "Noto Sans CJK SC";
        slot = f;
    }
    return slot;
}

QStringList FontFamilies(const std::string& name, TFontCharset charset) {
    // The separator keeps name and number apart: without it "A1" with charset 34 and "A" with
    // charset 134 would share the key "A134".
    std::string key = name + '\x01' + std::to_string(charset);
    // Held until the return, also while a new list is worked out. The mutex is not recursive, so
    // nothing called below may come back to FontFamilies.
    std::lock_guard<std::mutex> lock(cacheLock);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const char* lang = LangOf(charset, name);
    TFontCharset cjkCharset = std::string(lang) == "zh-tw" ? CHINESEBIG5_CHARSET : GB2312_CHARSET;
    QString cjk = CjkFamily(cjkCharset);
    QStringList families;
    // Fontconfig offers a substitute for a name it does not know, so a result alone does not show
    // that the face is installed; the returned family must equal the name, apart from case.
    QString matched = name.empty() ? QString() : Match(name.c_str(), nullptr, nullptr);
    bool installed =
        !matched.isEmpty() && matched.compare(ToQString(name), Qt::CaseInsensitive) == 0;
    const QString narrow = installed ? QString() : NarrowStandIn(name);
    // A Chinese name that is not installed adds nothing here. The CJK face then leads the list,
    // instead of a Latin substitute that would draw the text first.
    if (installed)
        families << matched;
    else if (!narrow.isEmpty())
        families << narrow;
    else if (!IsChineseFaceName(name) && !matched.isEmpty())
        families << matched; // the Latin stand-in fontconfig chose (Tahoma -> a sans face)
    if (!families.contains(cjk)) families << cjk;
    cache.emplace(std::move(key), families);
    return families;
}

QFont ToQFont(const TFont& font) {
    QFont f;
    f.setFamilies(FontFamilies(font.Name(), font.Charset()));
    int h = font.Height();
    // The sign of the height is dropped, so -13 and 13 both give 13 pixels; 0 becomes 1 because Qt
    // requires a pixel size above zero.
    f.setPixelSize(std::max(1, h < 0 ? -h : h));
    TFontStyles s = font.Style();
    f.setBold(s.Contains(fsBold));
    f.setItalic(s.Contains(fsItalic));
    f.setUnderline(s.Contains(fsUnderline));
    f.setStrikeOut(s.Contains(fsStrikeOut));
    if (font.Pitch() == fpFixed) f.setFixedPitch(true);
    return f;
}

} // namespace kv::qt
