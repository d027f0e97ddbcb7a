#pragma once

#include "core/widgets/kit/autocomplete_field.h"

namespace Kit {

// The product searches' rows: designation, price "#,##0", stock badge (records
// are products).
AutocompleteField::RowPainter productRowPainter();

} // namespace Kit
