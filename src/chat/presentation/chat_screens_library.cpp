// The chat screens' library (orvane_chat_screens): the Orvane.Chat modules, loaded beside App
// when the chat page is first opened. Loading it registers their QML types, compiled QML,
// resources and plugins; these functions are what App looks up in it.
#include "chat/visuals/visual_engine.h"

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
}
