/*
 * Lays out the product list as a PDF through libharu's C API: one document, two embedded TrueType
 * faces, then A4 landscape pages drawn top-down. A running y is measured from the top edge and
 * flipped to PDF's bottom-up coordinates at each draw call. build sets up the document and faces
 * and computes the column edges from the flex shares. It draws the letterhead once, then loops
 * over the rows, filling one table per page with the head row repeated, and ends with a
 * right-aligned total. Any libharu error sets a shared flag through the error handler, and a
 * flagged build returns an empty PDF.
 */
#include "libharu_liste_produits.h"

#include <hpdf.h>

namespace LibharuListe {

namespace {

// Our layout's figures (points): A4 landscape, 2 cm margins, 5 pt cell padding, the N°
// column 50 pt and the rest shared 2:4:1:2:2:2, line heights as Qt measures Liberation Sans.
constexpr float kPageW = 841.89f, kPageH = 595.28f, kMargin = 56.69f, kPad = 5;
// Shares of the width left after the N° column. They sum to 13, the divisor used when placing the
// column edges.
constexpr float kFlex[6] = {2, 4, 1, 2, 2, 2};

// Error handler given to HPDF_New. Its user data is build's local flag, so errors are only
// recorded here and checked after the calls.
void onError(HPDF_STATUS, HPDF_STATUS, void *failed)
{
    *static_cast<bool *>(failed) = true;
}

struct Face
{
    HPDF_Font font;
    float ascent;     // per point of size
    float lineHeight; // per point of size
};

// Loads a TTF, embeds it in the document and fetches it with the UTF-8 encoder; on failure the
// font is null and build gives up. Metrics come in thousandths of an em, so dividing by 1000 gives
// per-point factors. For example, an ascent of 900 and a descent of -200 give 0.9 and a line
// height of 1.1, which is 11 pt at size 10.
Face face(HPDF_Doc pdf, const std::string &ttf)
{
    const char *name = HPDF_LoadTTFontFromFile(pdf, ttf.c_str(), HPDF_TRUE);
    HPDF_Font f = name ? HPDF_GetFont(pdf, name, "UTF-8") : nullptr;
    if (!f)
        return {nullptr, 0, 0};
    const float a = HPDF_Font_GetAscent(f) / 1000.0f, d = -HPDF_Font_GetDescent(f) / 1000.0f;
    return {f, a, a + d};
}

} // namespace

Result build(const std::vector<Row> &rows, const std::string &regularTtf, const std::string &boldTtf)
{
    Result out;
    bool failed = false;
    HPDF_Doc pdf = HPDF_New(onError, &failed);
    if (!pdf)
        return out;
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    const Face regular = face(pdf, regularTtf), bold = face(pdf, boldTtf);
    if (!regular.font || !bold.font || failed) {
        HPDF_Free(pdf);
        return out;
    }

    // Eight edges for seven columns. The flex area is 841.89 − 2 × 56.69 − 50 = 678.51 pt, so
    // Rayons (2/13) is about 104.4 pt and Désignation (4/13) about 208.8 pt. colX[7] lands exactly
    // on the right margin, at 785.2.
    float colX[8];
    colX[0] = kMargin;
    colX[1] = kMargin + 50;
    const float rest = kPageW - 2 * kMargin - 50;
    for (int i = 0; i < 6; ++i)
        colX[i + 2] = colX[i + 1] + rest * kFlex[i] / 13;
    const float right = colX[7];
    // The head row is bold 10 pt and body rows are regular 9 pt, each with 5 pt padding above and
    // below. bottom is the page height minus the margin because y counts down from the top.
    const float headH = 2 * kPad + bold.lineHeight * 10, rowH = 2 * kPad + regular.lineHeight * 9;
    const float bottom = kPageH - kMargin;

    HPDF_Page page = nullptr;
    float y = 0; // from the top of the page
    // Starts a page and resets y to the top margin. page is null until the first call, so every
    // draw must come after it.
    const auto newPage = [&] {
        page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, kPageW);
        HPDF_Page_SetHeight(page, kPageH);
        HPDF_Page_SetLineWidth(page, 1);
        y = kMargin;
        ++out.pages;
    };
    // One line of text with its top at `top`, starting at x.
    const auto textAt = [&](const Face &f, float size, float x, float top, const char *s) {
        HPDF_Page_SetFontAndSize(page, f.font, size);
        // The baseline is the line's top plus the ascent at this size, flipped from top-down y to
        // PDF's bottom-up y.
        HPDF_Page_TextOut(page, x, kPageH - top - f.ascent * size, s);
    };
    // Writes one left-aligned line at the margin in the given colour, restores black fill, and
    // advances y by the face's line height at that size.
    const auto line = [&](const Face &f, float size, const std::string &s, float r = 0, float g = 0, float b = 0) {
        HPDF_Page_SetRGBFill(page, r, g, b);
        HPDF_Page_BeginText(page);
        textAt(f, size, kMargin, y, s.c_str());
        HPDF_Page_EndText(page);
        HPDF_Page_SetRGBFill(page, 0, 0, 0);
        y += f.lineHeight * size;
    };

    newPage();
    line(bold, 12, "PHARMACIE DU NIGER", 0x09 / 255.0f, 0x65 / 255.0f, 0x0C / 255.0f);
    line(regular, 10, "Adresse : Avenue , Conakry , Guinée");
    line(regular, 10, "Téléphone : +224 622 00 11 22");
    y += 10;
    // The rule sits 8 pt below the current y, and the following 16 pt step clears it.
    HPDF_Page_MoveTo(page, kMargin, kPageH - y - 8);
    HPDF_Page_LineTo(page, right, kPageH - y - 8);
    HPDF_Page_Stroke(page);
    y += 16;
    line(bold, 12, "LISTE DES PRODUITS");
    line(regular, 10, "Date : 5/3/2025");
    y += 10;

    static const char *const heads[7] = {"N°",           "Rayons",      "Désignation",    "Qte",
                                         "Prix Cession", "Prix Public", "Date Expiration"};
    size_t r = 0;
    // Each pass draws one page's table: the head row, as many body rows as fit, then its grid.
    while (true) {
        // A new page is taken only if the head row plus one body row would pass the bottom, or the
        // head row alone once the rows have run out. With no rows, the table is just its head.
        if (y + headH + (r < rows.size() ? rowH : 0) > bottom)
            newPage();
        const float top = y;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, bold.font, 10);
        // Head labels are centred in the padded width of their cell. A 40 pt label in a 104.4 pt
        // column starts 5 + (94.4 − 40) / 2 = 32.2 pt right of the column edge.
        for (int c = 0; c < 7; ++c) {
            const float w = HPDF_Page_TextWidth(page, heads[c]);
            const float inner = colX[c + 1] - colX[c] - 2 * kPad;
            HPDF_Page_TextOut(page, colX[c] + kPad + (inner - w) / 2, kPageH - y - kPad - bold.ascent * 10, heads[c]);
        }
        y += headH;
        HPDF_Page_SetFontAndSize(page, regular.font, 9);
        const float base = kPad + regular.ascent * 9;
        const size_t first = r;
        // The r == first clause forces at least one row on each page, so a row that never fits
        // cannot make the loop spin without progress.
        while (r < rows.size() && (y + rowH <= bottom || r == first)) {
            for (int c = 0; c < 7; ++c)
                HPDF_Page_TextOut(page, colX[c] + kPad, kPageH - y - base, rows[r][size_t(c)].c_str());
            y += rowH;
            ++r;
        }
        HPDF_Page_EndText(page);
        // The grid: lines between rows and columns, then the frame.
        for (float ly = top + headH; ly < y - 0.01f; ly += rowH) {
            HPDF_Page_MoveTo(page, colX[0], kPageH - ly);
            HPDF_Page_LineTo(page, right, kPageH - ly);
        }
        for (int c = 1; c < 7; ++c) {
            HPDF_Page_MoveTo(page, colX[c], kPageH - top);
            HPDF_Page_LineTo(page, colX[c], kPageH - y);
        }
        // The frame closes the outer edges, and every path built since the last stroke is stroked
        // together in one call.
        HPDF_Page_Rectangle(page, colX[0], kPageH - y, right - colX[0], y - top);
        HPDF_Page_Stroke(page);
        if (r >= rows.size())
            break;
        newPage();
    }

    // Adds a 10 pt gap before the total, or takes a fresh page if even the gap would pass the
    // bottom. A second check breaks the page if the total's own line would not fit.
    if (y + 10 > bottom)
        newPage();
    else
        y += 10;
    if (y + bold.lineHeight * 10 > bottom)
        newPage();
    const std::string total = "Total produits : " + std::to_string(rows.size());
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, bold.font, 10);
    // Right-aligned: the width is measured with the bold 10 pt font just set, then subtracted from
    // the right edge.
    textAt(bold, 10, right - HPDF_Page_TextWidth(page, total.c_str()), y, total.c_str());
    HPDF_Page_EndText(page);

    // The whole PDF is saved into libharu's memory stream and copied out into the result buffer.
    if (!failed && HPDF_SaveToStream(pdf) == HPDF_OK) {
        out.pdf.resize(HPDF_GetStreamSize(pdf));
        HPDF_UINT32 size = HPDF_UINT32(out.pdf.size());
        if (HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE *>(out.pdf.data()), &size) != HPDF_OK &&
            size != out.pdf.size())
            out.pdf.clear();
    }
    // A failure raised at any point, saving included, discards the bytes while keeping the page
    // count.
    if (failed)
        out.pdf.clear();
    HPDF_Free(pdf);
    return out;
}

} // namespace LibharuListe
