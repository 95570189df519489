#pragma once

#include <QtGlobal>

class QQmlApplicationEngine;

namespace orvane {

class PlatformChannels;

/// The app's entry: the start-up sequence (stores, locked workspace, registry in its fixed
/// order), then the root view handed to `engine`. Returns false when the root view did not load.
bool appMain(QQmlApplicationEngine& engine, PlatformChannels& channels);

} // namespace orvane
