/*
 * Maps each printer kind to its upper-case label; Unknown, and any value outside the enum, falls
 * through to "UNKNOWN".
 */
#include "platform/printer_backend.h"

QString printerKindText(PrinterInfo::Kind kind)
{
    switch (kind) {
    case PrinterInfo::Kind::Usb:
        return QStringLiteral("USB");
    case PrinterInfo::Kind::Ble:
        return QStringLiteral("BLE");
    case PrinterInfo::Kind::Network:
        return QStringLiteral("NETWORK");
    case PrinterInfo::Kind::Unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}
