/*
 * Gathers glyphs per scaled font, so that Flush can give cairo a font's glyphs in a single call
 * together with the text they stand for. Add walks the runs of a laid-out line and appends each to
 * the entry of its font; runs_ and order_ hold the same fonts and are emptied together. Flush has
 * to come before the page is shown, or the glyphs land on a later one.
 */
#include "GlyphBatch.h"

#include <pango/pangocairo.h>

namespace kelm44s {

namespace {

// Pango's empty glyph and its unknown-character flag are not glyph indexes of a font, so they may
// not reach cairo.
bool Drawable(PangoGlyph g) {
    return g != PANGO_GLYPH_EMPTY && g != PANGO_GLYPH_INVALID_INPUT &&
           (g & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
}

} // namespace

TGlyphBatch::~TGlyphBatch() {
    for (cairo_scaled_font_t* f : order_)
        cairo_scaled_font_destroy(f);
}

void TGlyphBatch::Add(PangoLayoutLine* Line, const char* Text, double X, double Y) {
    double x = X;
    std::vector<double>& xs = xs_;
    for (GSList* l = Line->runs; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        const PangoGlyphString* gs = item->glyphs;
        // Glyphs stand in visual order: their positions first.
        xs.resize(std::size_t(gs->num_glyphs));
        for (int g = 0; g < gs->num_glyphs; ++g) {
            xs[std::size_t(g)] = x + double(gs->glyphs[g].geometry.x_offset) / PANGO_SCALE;
            x += double(gs->glyphs[g].geometry.width) / PANGO_SCALE;
        }
        cairo_scaled_font_t* font =
            pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font));
        if (!font) continue; // nothing to draw it with: only its advance counts
        auto [it, added] = runs_.try_emplace(font);
        if (added) order_.push_back(cairo_scaled_font_reference(font));
        TRun& run = it->second;
        // Then cluster by cluster in the order of the text, as pango's own
        // renderer hands text and glyphs to cairo.
        PangoGlyphItemIter iter;
        for (bool more = pango_glyph_item_iter_init_start(&iter, item, Text); more;
             more = pango_glyph_item_iter_next_cluster(&iter)) {
            cairo_text_cluster_t cluster{iter.end_index - iter.start_index, 0};
            run.Utf8.append(Text + iter.start_index, std::size_t(cluster.num_bytes));
            // In a right-to-left run end_glyph lies below start_glyph; in both directions
            // end_glyph itself is excluded.
            const int step = iter.end_glyph >= iter.start_glyph ? 1 : -1;
            for (int g = iter.start_glyph; g != iter.end_glyph; g += step) {
                const PangoGlyphInfo& gi = gs->glyphs[g];
                if (!Drawable(gi.glyph)) continue;
                run.Glyphs.push_back(
                    {gi.glyph, xs[std::size_t(g)], Y + double(gi.geometry.y_offset) / PANGO_SCALE});
                ++cluster.num_glyphs;
            }
            // A cluster whose glyphs were all dropped still keeps its bytes, because cairo
            // requires the clusters to add up to the full lengths of Utf8 and Glyphs.
            if (cluster.num_bytes > 0 || cluster.num_glyphs > 0) run.Clusters.push_back(cluster);
        }
    }
}

void TGlyphBatch::Flush(cairo_t* Cr) {
    for (cairo_scaled_font_t* f : order_) {
        TRun& run = runs_[f];
        if (!run.Glyphs.empty()) {
            cairo_set_scaled_font(Cr, f);
            cairo_show_text_glyphs(Cr, run.Utf8.data(), int(run.Utf8.size()), run.Glyphs.data(),
                                   int(run.Glyphs.size()), run.Clusters.data(),
                                   int(run.Clusters.size()), cairo_text_cluster_flags_t(0));
        }
        // Gives up the reference taken in Add; clearing order_ below keeps the destructor from
        // releasing it again.
        cairo_scaled_font_destroy(f);
    }
    runs_.clear();
    order_.clear();
}

} // namespace kelm44s
