// The glyphs of a page, collected line by line from pango and shown by cairo
// in one call per font when the page is done. Drawing every laid-out line on
// its own costs cairo's PDF output a text operation each; a page of purchase
// order lines has a hundred of them.
#pragma once
#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace kelm44s {

class TGlyphBatch {
public:
    TGlyphBatch() = default;
    ~TGlyphBatch();
    TGlyphBatch(const TGlyphBatch&) = delete;
    TGlyphBatch& operator=(const TGlyphBatch&) = delete;

    // The line's glyphs with its origin (left end of the baseline) at x, y;
    // Text is the text of the line's layout.
    void Add(PangoLayoutLine* Line, const char* Text, double X, double Y);
    // Shows what was collected (with the text each glyph stands for, so that
    // the PDF's text can be read back) and starts afresh.
    void Flush(cairo_t* Cr);

private:
    struct TRun {
        std::vector<cairo_glyph_t> Glyphs;
        std::vector<cairo_text_cluster_t> Clusters;
        std::string Utf8;
    };
    std::unordered_map<cairo_scaled_font_t*, TRun> runs_; // fonts referenced while held
    std::vector<cairo_scaled_font_t*> order_;             // fonts in order of first use
    std::vector<double> xs_;                              // positions of one run's glyphs
};

} // namespace kelm44s
