#include "platform/module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {
QString g_directory;
} // namespace

namespace Module {

QString directory()
{
    return g_directory.isEmpty() ? QCoreApplication::applicationDirPath() : g_directory;
}

void setDirectory(const QString &folder)
{
    g_directory = folder;
}

QFunctionPointer resolve(const char *name, const char *symbol, QString *error)
{
    // A full path: QLibrary adds the platform's prefix and suffix and searches no
    // other folder (no library path from the environment).
    QLibrary library(QDir(directory()).absoluteFilePath(QString::fromLatin1(name)));
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        return nullptr;
    }
    // The QLibrary object going away does not unload the module.
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry && error)
        *error = library.errorString();
    return entry;
}

} // namespace Module
