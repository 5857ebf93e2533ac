/*
 * Turns purchase orders into the bytes of one PDF. RenderOrdersPdf makes a TPdfDocument and passes
 * it through DrawOrder, which splits an order's lines over pages and draws header, table, totals
 * and footer of each at fixed positions. Text goes through a cache of laid-out lines into a glyph
 * batch, while rules are stroked at once; EndPage flushes the batch and closes the page. Cairo
 * writes its output into a string owned by the document, which Finish completes and hands out, so
 * Finish comes last.
 */
#include "OrderPdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "GlyphBatch.h"
#include "kelm44/Exception.h"

namespace kelm44s {

namespace {

constexpr double PageWidth = 595.276, PageHeight = 841.89; // A4 in points
constexpr double Left = 40, Right = PageWidth - 40;
constexpr double Pad = 3;          // inside a table cell
constexpr double RowPitch = 15;    // table rows
constexpr double HeaderPitch = 16; // lines of the order's header
// The header's remark line starts at 96 + 4 * 16 = 160 and takes one pitch, to 176, which leaves a
// gap before the rule at 194. Adding a header line means moving this down.
constexpr double TableTop = 196;   // the column titles
constexpr char Family[] = "Noto Sans CJK SC,Noto Sans CJK,Noto Sans,sans-serif";

struct TColumn {
    const char* Title;
    double Width;
    PangoAlignment Align;
};
// The widths fill the printable width (515 points).
constexpr TColumn Columns[] = {{"序号", 32, PANGO_ALIGN_LEFT},     {"品号", 56, PANGO_ALIGN_LEFT},
                               {"品名", 84, PANGO_ALIGN_LEFT},     {"规格", 94, PANGO_ALIGN_LEFT},
                               {"数量", 46, PANGO_ALIGN_RIGHT},    {"单位", 30, PANGO_ALIGN_LEFT},
                               {"单价", 50, PANGO_ALIGN_RIGHT},    {"金额", 62, PANGO_ALIGN_RIGHT},
                               {"交货日期", 61, PANGO_ALIGN_RIGHT}};
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

// One line of text as pango takes it: valid UTF-8 without line or paragraph
// breaks (each text is one line of the document).
std::string Clean(const std::string& s) {
    // Returns a new string that has to be released with g_free, hence the copy into out.
    gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(valid);
    g_free(valid);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so this replaces ASCII control
        // characters only. A line feed becomes a space too, which is why callers clean each value
        // before joining lines with "\n".
        if (c < 0x20 || c == 0x7F) out[i] = ' ';
        // U+2028 and U+2029 break lines as well.
        if (c == 0xE2 && i + 2 < out.size() && out[i + 1] == '\x80' &&
            (out[i + 2] == '\xA8' || out[i + 2] == '\xA9'))
            out.replace(i, 3, " ");
    }
    return out;
}

// The values index fonts_ and baseline_ and follow the order of the size table in the constructor;
// FontCount has to stay last.
enum TFont { Body, Small, Bold, Title, FontCount };

// Owns the cairo and pango objects of one document. Cairo holds the address of bytes_ for its
// output, so the object must stay where it was built; copying is ruled out.
class TPdfDocument {
public:
    TPdfDocument() {
        surface_ = cairo_pdf_surface_create_for_stream(&Append, &bytes_, PageWidth, PageHeight);
        cr_ = cairo_create(surface_);
        map_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(map_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        // Unrounded positions are the font's own advances, which the PDF states
        // without a correction for every glyph.
        pango_context_set_round_glyph_positions(context_, FALSE);
        pango_cairo_context_set_resolution(context_, 72); // font sizes in the page's points
        pango_cairo_update_context(cr_, context_);
        // One entry per TFont, in its order. Sizes are given to pango in units of 1/PANGO_SCALE
        // point: 8.5 becomes 8704.
        const struct {
            double size;
            PangoWeight weight;
        } fonts[FontCount] = {{10, PANGO_WEIGHT_NORMAL},
                              {8.5, PANGO_WEIGHT_NORMAL},
                              {12, PANGO_WEIGHT_BOLD},
                              {18, PANGO_WEIGHT_BOLD}};
        for (int f = 0; f < FontCount; ++f) {
            fonts_[f] = pango_font_description_from_string(Family);
            pango_font_description_set_size(fonts_[f], int(fonts[f].size * PANGO_SCALE));
            pango_font_description_set_weight(fonts_[f], fonts[f].weight);
            // Lines of a font share one baseline, whichever fonts their characters need.
            PangoLayout* probe = pango_layout_new(context_);
            pango_layout_set_font_description(probe, fonts_[f]);
            // The probe mixes a Chinese and a Latin character so that the baseline takes in the
            // fonts used for both. A text in only one script could otherwise sit at a different
            // height than its neighbours in the row.
            pango_layout_set_text(probe, "采A", -1);
            baseline_[f] = double(pango_layout_get_baseline(probe)) / PANGO_SCALE;
            g_object_unref(probe);
        }
        cairo_set_line_width(cr_, 0.6);
    }
    // Also runs when drawing has thrown before Finish. Destroying the surface then finishes it and
    // can still call Append; bytes_ is a member and therefore outlives this body.
    ~TPdfDocument() {
        for (PangoFontDescription* f : fonts_)
            pango_font_description_free(f);
        ClearLines();
        g_object_unref(context_);
        g_object_unref(map_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    void SetTitle(const std::string& title) {
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, Clean(title).c_str());
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "KELM44S");
    }

    // Lines of text (separated by "\n"), one every pitch points from top,
    // each cut with an ellipsis at width.
    void Text(double x, double top, double width, const std::string& lines, TFont font,
              PangoAlignment align = PANGO_ALIGN_LEFT, double pitch = RowPitch) {
        // An empty line draws nothing but still counts as a row, so table cells stay level.
        // "a\n\nb" puts a in row 0 and b in row 2; an empty string passes the loop once without
        // drawing.
        std::size_t begin = 0;
        for (int row = 0; begin <= lines.size(); ++row) {
            std::size_t end = lines.find('\n', begin);
            if (end == std::string::npos) end = lines.size();
            if (end > begin) {
                // The reference holds only until the next call of Line, which may empty the cache.
                // Add copies the glyph data and references the fonts, so dropping a layout before
                // the page is flushed does no harm to it.
                const TLine& l =
                    Line(std::string_view(lines).substr(begin, end - begin), font, width, align);
                glyphs_.Add(pango_layout_get_line_readonly(l.Layout, 0),
                            pango_layout_get_text(l.Layout), x + l.Dx,
                            top + row * pitch + baseline_[font]);
            }
            begin = end + 1;
        }
    }

    // Drawn immediately, whereas text waits for EndPage, so glyphs come out on top of the rules.
    void Rule(double x1, double y, double x2) {
        cairo_move_to(cr_, x1, y);
        cairo_line_to(cr_, x2, y);
        cairo_stroke(cr_);
    }

    void EndPage() {
        // The flush has to precede cairo_show_page, which ends the page the glyphs belong to.
        glyphs_.Flush(cr_);
        cairo_show_page(cr_);
    }

    std::string Finish() {
        // Finishing writes the rest of the PDF through Append, so the status is read and bytes_
        // moved out only afterwards. Nothing can be drawn after this call.
        cairo_surface_finish(surface_);
        const cairo_status_t status = cairo_surface_status(surface_);
        if (status != CAIRO_STATUS_SUCCESS)
            throw kv::Exception(std::string("The PDF could not be made: ") +
                                cairo_status_to_string(status));
        return std::move(bytes_);
    }

private:
    // Called from cairo's C code, which an exception must not cross. Running out of memory is
    // reported as a write error instead and surfaces as the exception in Finish.
    static cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
        try {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        } catch (const std::bad_alloc&) {
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    // A line of text laid out once and drawn wherever it recurs (labels, units,
    // dates, item names ...): shaping is the larger part of the work.
    struct TLine {
        // The cache holds the one reference and ClearLines releases it; copies of a TLine do not
        // add another.
        PangoLayout* Layout = nullptr;
        double Dx = 0; // offset of the aligned line within its width
    };
    // Bounds the memory of a long job with many different texts. When the limit is reached the
    // whole cache is dropped, and recurring lines are simply laid out again.
    static constexpr std::size_t LineCacheLimit = 8192;

    const TLine& Line(std::string_view text, TFont font, double width, PangoAlignment align) {
        // The key covers all that shapes the result: font, alignment, width in hundredths of a
        // point, then the text. "X" in Body, left-aligned at width 26, gives "002600", the
        // separator and "X"; the separator keeps digits that begin a text from being read as part
        // of the width.
        key_.assign(1, char('0' + font)).append(1, char('0' + align));
        key_.append(std::to_string(int(width * 100))).append(1, '\x1f').append(text);
        auto it = lines_.find(key_);
        if (it != lines_.end()) return it->second;
        // Has to happen before the new layout is stored, or it would be released with the old
        // ones.
        if (lines_.size() >= LineCacheLimit) ClearLines();
        TLine l;
        l.Layout = pango_layout_new(context_);
        pango_layout_set_font_description(l.Layout, fonts_[font]);
        pango_layout_set_width(l.Layout, int(width * PANGO_SCALE));
        pango_layout_set_ellipsize(l.Layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(l.Layout, -1); // one line
        pango_layout_set_alignment(l.Layout, align);
        pango_layout_set_text(l.Layout, text.data(), int(text.size()));
        PangoLayoutIter* iter = pango_layout_get_iter(l.Layout);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        pango_layout_iter_free(iter);
        // Aligning moves the line inside the layout, but Add works from the line's own origin, so
        // the shift is kept here. A text 25.6 points wide, right-aligned in 40, gets 14.4.
        l.Dx = double(logical.x) / PANGO_SCALE;
        return lines_.emplace(key_, l).first->second;
    }
    void ClearLines() {
        for (auto& [key, l] : lines_)
            g_object_unref(l.Layout);
        lines_.clear();
    }

    std::string bytes_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoFontDescription* fonts_[FontCount] = {};
    double baseline_[FontCount] = {}; // of every line in the font, from its top
    std::unordered_map<std::string, TLine> lines_;
    std::string key_;
    TGlyphBatch glyphs_; // of the page being drawn
};

std::string Joined(const std::string& a, const std::string& b) {
    return b.empty() ? a : a.empty() ? b : a + " " + b;
}

// The order's header, repeated on each of its pages.
void DrawOrderHeader(TPdfDocument& doc, const TPrintHeader& h, const TPurchaseOrder& o, int page,
                     int pages) {
    const double width = Right - Left;
    // Without a company name the header shows the company's id.
    const std::string company = h.CompanyName.empty() ? h.CompanyId : h.CompanyName;
    doc.Text(Left, 36, width, Clean(company), Bold, PANGO_ALIGN_CENTER);
    doc.Text(Left, 56, width, "采 购 单", Title, PANGO_ALIGN_CENTER);
    doc.Text(Left, 36, width,
             "打印日期：" + DisplayDate(h.PrintDate) + "\n第 " + std::to_string(page) + "/" +
                 std::to_string(pages) + " 页",
             Small, PANGO_ALIGN_RIGHT, 12);
    // Values are cleaned one by one and the "\n" added outside, because cleaning the joined text
    // would turn the breaks into spaces and run the four lines together.
    const std::string left = Clean("采购单号：" + o.Type + "-" + o.Number) + "\n" + "采购日期：" +
                             DisplayDate(o.Date) + "\n" +
                             Clean("供应商：" + Joined(o.Supplier, o.SupplierName)) + "\n" +
                             Clean("付款条件：" + o.Terms);
    const std::string right = Clean("公司：" + h.CompanyId) + "\n" + Clean("币别：" + o.Currency) +
                              "\n" + "汇率：" + DisplayNumber(o.Rate, 6, true) + "\n" +
                              Clean("采购人员：" + Joined(o.Buyer, o.BuyerName));
    doc.Text(Left, 96, 330, left, Body, PANGO_ALIGN_LEFT, HeaderPitch);
    doc.Text(Left + 350, 96, width - 350, right, Body, PANGO_ALIGN_LEFT, HeaderPitch);
    doc.Text(Left, 96 + 4 * HeaderPitch, width, Clean("备注：" + o.Remark), Body, PANGO_ALIGN_LEFT,
             HeaderPitch);
}

// Column titles and the lines first .. first + count - 1 of the order.
double DrawLines(TPdfDocument& doc, const TPurchaseOrder& o, std::size_t first, std::size_t count) {
    // Each column is gathered into one string, title first and then a row per order line, and
    // drawn in one call to Text. A line break inside a value would push down the rest of its
    // column only.
    std::string cells[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        cells[c] = Columns[c].Title;
    for (std::size_t i = first; i < first + count; ++i) {
        const TOrderLine& l = o.Lines[i];
        const std::string row[ColumnCount] = {Clean(l.Line),
                                              Clean(l.Item),
                                              Clean(l.Description),
                                              Clean(l.Spec),
                                              DisplayNumber(l.Quantity, 3, true),
                                              Clean(l.Unit),
                                              DisplayNumber(l.Price, 4, true),
                                              DisplayNumber(l.Amount, 2),
                                              DisplayDate(l.Delivery)};
        for (int c = 0; c < ColumnCount; ++c)
            cells[c].append("\n").append(row[c]);
    }
    // Index 2 is the item name column; the note takes the place of the first row.
    if (o.Lines.empty()) cells[2].append("\n（无明细）");
    double x = Left;
    for (int c = 0; c < ColumnCount; ++c) {
        doc.Text(x + Pad, TableTop, Columns[c].Width - 2 * Pad, cells[c], Body, Columns[c].Align);
        x += Columns[c].Width;
    }
    // Counts the title row and at least one row for the note on an empty order. With 30 rows this
    // is 196 + 31 * 15 + 2 = 663; the totals then start at 671 and their fourth line at 719, clear
    // of the footer rule at 789.89. A larger LinesPerPage or RowPitch uses up that room.
    const double bottom = TableTop + double(std::max<std::size_t>(count, 1) + 1) * RowPitch + 2;
    doc.Rule(Left, TableTop - 2, Right);
    doc.Rule(Left, TableTop + RowPitch, Right);
    doc.Rule(Left, bottom, Right);
    return bottom;
}

void DrawTotals(TPdfDocument& doc, const TPurchaseOrder& o, double top) {
    // The figures come from the order itself and are not summed from its lines; only the grand
    // total is computed, as amount plus tax.
    const std::string c = Clean(o.Currency);
    doc.Text(Right - 260, top + 8, 260,
             "数量合计：" + DisplayNumber(o.Quantity, 3, true) + "\n未税金额：" + c + " " +
                 DisplayNumber(o.Amount, 2) + "\n税额：" + c + " " + DisplayNumber(o.Tax, 2) +
                 "\n金额合计：" + c + " " + DisplayNumber(o.Amount + o.Tax, 2),
             Body, PANGO_ALIGN_RIGHT, HeaderPitch);
}

void DrawFooter(TPdfDocument& doc, const TPrintHeader& h, bool last) {
    doc.Rule(Left, PageHeight - 52, Right);
    doc.Text(Left, PageHeight - 48, 300, Clean("作业编号：" + h.JobId), Small);
    // The note that the order continues appears on all its pages but the last.
    if (!last) doc.Text(Right - 200, PageHeight - 48, 200, "（续下页）", Small, PANGO_ALIGN_RIGHT);
}

void DrawOrder(TPdfDocument& doc, const TPrintHeader& h, const TPurchaseOrder& o) {
    const std::size_t n = o.Lines.size();
    // Rounds up: 61 lines give (61 + 29) / 30 = 3 pages. An order without lines still gets one
    // page with header and totals.
    const int pages = n == 0 ? 1 : int((n + LinesPerPage - 1) / LinesPerPage);
    for (int p = 0; p < pages; ++p) {
        const std::size_t first = std::size_t(p) * LinesPerPage;
        // The inner min keeps the unsigned subtraction from wrapping below zero. With 61 lines the
        // third page has first = 60 and count = 1.
        const std::size_t count = std::min<std::size_t>(LinesPerPage, n - std::min(n, first));
        DrawOrderHeader(doc, h, o, p + 1, pages);
        const double bottom = DrawLines(doc, o, first, count);
        // The totals hang below the table's closing rule, so they need the position DrawLines
        // returned.
        if (p + 1 == pages) DrawTotals(doc, o, bottom);
        DrawFooter(doc, h, p + 1 == pages);
        doc.EndPage();
    }
}

} // namespace

std::string DisplayDate(const std::string& Date8) {
    // Only the length decides: eight bytes are cut 4-2-2 without a check for digits, "20240305"
    // giving "2024/03/05". Other lengths, the empty text included, are shown as they are after
    // cleaning.
    if (Date8.size() != 8) return Clean(Date8);
    return Date8.substr(0, 4) + "/" + Date8.substr(4, 2) + "/" + Date8.substr(6, 2);
}

std::string DisplayNumber(double Value, int Decimals, bool TrimZeros) {
    if (!std::isfinite(Value)) return "-";
    char buf[64];
    // Formatted without its sign, so that grouping sees digits only; the sign is put back at the
    // end.
    std::snprintf(buf, sizeof buf, "%.*f", Decimals, std::fabs(Value));
    std::string digits(buf);
    std::string fraction;
    if (const std::size_t dot = digits.find('.'); dot != std::string::npos) {
        fraction = digits.substr(dot);
        digits.resize(dot);
    }
    if (TrimZeros) {
        // Only the fraction is trimmed, so the zeros of a whole number stay: "12.500" becomes
        // "12.5" and "100.000" becomes "100".
        while (!fraction.empty() && (fraction.back() == '0' || fraction.back() == '.'))
            fraction.pop_back();
    }
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // Tested on the rounded text, so that -0.001 at two decimals prints as "0.00" and not "-0.00".
    const bool zero =
        std::all_of(buf, buf + std::strlen(buf), [](char ch) { return ch == '0' || ch == '.'; });
    return (Value < 0 && !zero ? "-" : "") + out + fraction;
}

std::string RenderOrdersPdf(const TPrintHeader& Header,
                            const std::vector<const TPurchaseOrder*>& Orders) {
    // One document serves all the orders, so lines laid out for one are reused by the next. The
    // orders are only read through their pointers, none of which may be null.
    TPdfDocument doc;
    doc.SetTitle("采购单 " + Header.JobId);
    for (const TPurchaseOrder* o : Orders)
        DrawOrder(doc, Header, *o);
    return doc.Finish();
}

} // namespace kelm44s
