#pragma once

#include <QFunctionPointer>
#include <QString>

// The parts of the client that bring heavy libraries with them (the spooler and
// Bluetooth, the credential store) are modules beside the executable, loaded on
// first use, so that the start maps none of those libraries.
namespace Module {

// Where modules are looked up: the executable's folder, or the one a test set.
QString directory();
// Tests started outside the client's folder point here at it; empty restores the default.
void setDirectory(const QString &folder);

// The entry `symbol` of the module `name` (a base name without prefix or suffix,
// "mirvola_printers" for libmirvola_printers.so or mirvola_printers.dll) found in
// directory(); null when either is missing, with the reason in `error`. A module
// once loaded stays loaded.
QFunctionPointer resolve(const char *name, const char *symbol, QString *error = nullptr);

} // namespace Module

// What a module's entry is declared with.
#if defined(_WIN32)
#define MIRVOLA_MODULE_ENTRY extern "C" __declspec(dllexport)
#else
#define MIRVOLA_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
#endif
