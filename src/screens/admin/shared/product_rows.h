#pragma once

#include "core/widgets/kit/autocomplete_field.h"

namespace Shared {

// The product searches' rows: designation, price "#,##0", stock badge (records
// are products).
Kit::AutocompleteField::RowPainter productRowPainter();

} // namespace Shared
