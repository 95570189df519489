// The chat screens' library (orvane_chat_screens): the Orvane.Chat modules, loaded beside App
// when the chat page is first opened. Loading it registers their QML types, compiled QML,
// resources and plugins; these functions are what App looks up in it.
#include "chat/visuals/visual_engine.h"
#include "platform/freed_memory.h"

extern "C" {

/// Found once the library is loaded, and with it every registration of its modules.
Q_DECL_EXPORT bool orvane_chat_screens_loaded()
{
    return true;
}

/// What has to be in place before the process's first web view starts the web engine: the
/// visual runtime's scheme.
Q_DECL_EXPORT bool orvane_chat_screens_prepare_web_views()
{
    return orvane::VisualEngine::prepare();
}

/// How often the visuals handed freed memory back, and the longest of those hand-backs, as this
/// library counted them (the visuals' benchmark reads them; a program's own copy of the
/// counters never sees the library's releases).
Q_DECL_EXPORT int orvane_chat_screens_freed_memory_releases()
{
    return orvane::freedMemoryReleases();
}
Q_DECL_EXPORT double orvane_chat_screens_longest_freed_memory_release_ms()
{
    return orvane::longestFreedMemoryReleaseMs();
}
}
