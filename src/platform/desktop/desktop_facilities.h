#pragma once

#include "platform/platform_facilities.h"

namespace orvane {

class PlatformChannels;

/// The desktop implementations of the facilities (the speech recognizer is a library of its
/// own, see speechRecognizerFactory), registered by name in the host's order.
/// `webViewPrepared` tells whether the host prepared the web view environment before the
/// application object existed.
void registerDesktopFacilities(PlatformChannels& channels, bool webViewPrepared);

} // namespace orvane
