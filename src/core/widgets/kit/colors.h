#pragma once

#include <QColor>

namespace Kit {

// Colours of the kit that the theme does not name.
namespace Colors {
inline const QColor redAccent{0xFF, 0x52, 0x52}; // rest chips of the purchase order lists
inline const QColor linkBlue{0x25, 0x63, 0xEB};  // "Réinitialiser", shelves' empty state
inline const QColor slate{0x64, 0x74, 0x8B};     // pager icons and texts of the account lists
inline const QColor ink{0x0F, 0x17, 0x2A};       // pager icons of the client list
inline const QColor inkGreen{0x1F, 0x2A, 0x24};  // page-arrow icons, invoice-history text
inline const QColor border{0xE5, 0xE9, 0xF0};
inline const QColor borderSoft{0xE2, 0xE5, 0xE9};
inline const QColor detailsBlue{0x64, 0xB5, 0xF6}; // "Détails" of paid purchase orders
} // namespace Colors

} // namespace Kit
