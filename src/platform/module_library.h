#pragma once

#include <QFunctionPointer>
#include <QString>

namespace orvane {

/// A function of one of the app's own libraries that is loaded only when first needed (the
/// camera's QR reader, the speech engine), which stay out of the app's start. The library
/// `fileName` (without suffix) is looked for beside the library holding this code (an installed
/// app), beside the program, then at `buildCopy` (the build's own; empty for none). The installed
/// copy comes first, so that an installed app never loads a build tree's library that happens to
/// exist on the machine. The library stays loaded; null when none of them has `symbol`.
[[nodiscard]] QFunctionPointer resolveAppModule(const QString& fileName, const char* symbol, const QString& buildCopy);

} // namespace orvane
