#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;

// The spreadsheet save step: the save-file dialog, then the bytes written to the
// path exactly as returned. False when the dialog was cancelled; throws
// std::runtime_error when the file cannot be written.
bool saveSpreadsheetAs(QWidget *parent, const QByteArray &bytes, const QString &suggestedName, const QString &title);

// Test seam: the next dialog answers this path (none: cancelled) without showing.
void setNextSpreadsheetPath(std::optional<QString> path);
