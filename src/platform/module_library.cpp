/*
 * Builds an ordered list of candidate paths and returns the symbol from the first library that
 * both loads and has it.
 */
#include "module_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace orvane {

QFunctionPointer resolveAppModule(const QString& fileName, const char* symbol, const QString& buildCopy)
{
    QStringList paths;
#if defined(Q_OS_UNIX)
    // Its address lies in the binary this code is linked into, which lets dladdr name that
    // binary's file.
    static const char anchor = 0;
    Dl_info info {};
    if (dladdr(&anchor, &info) != 0 && info.dli_fname)
        paths << QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(fileName);
#endif
    paths << QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    if (!buildCopy.isEmpty())
        paths << buildCopy;
    for (const QString& path : paths) {
        QLibrary library(path);
        if (!library.load())
            continue;
        // A library without the symbol does not end the search. Destroying the QLibrary does not
        // unload it, so the returned pointer stays valid.
        if (const QFunctionPointer function = library.resolve(symbol))
            return function;
    }
    return nullptr;
}

} // namespace orvane
