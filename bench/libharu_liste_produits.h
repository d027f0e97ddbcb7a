// The product-list PDF drawn by libharu, the native peer of our layout layer in the
// benchmarks: same page, header lines, columns, cell texts and pagination.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace LibharuListe {

// The seven cells of a body row, as UTF-8.
using Row = std::array<std::string, 7>;

struct Result
{
    std::vector<char> pdf; // empty when libharu failed
    int pages = 0;
};

// The document with Liberation Sans (regular and bold TTF) embedded; each cell is one line
// of text, the head row repeated on every page.
Result build(const std::vector<Row> &rows, const std::string &regularTtf, const std::string &boldTtf);

} // namespace LibharuListe
