// The speech engine as a library of its own, loaded when dictation is first prepared: Qt
// Multimedia and pocketsphinx then stay out of the app's start.
#include "speech_to_text_backend.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT orvane::SttBackend* orvane_create_speech_backend(const std::function<QString()>* interfaceLanguage)
{
    return new orvane::SpeechToTextBackend(QStringLiteral(ORVANE_SPEECH_MODEL_DIR),
        interfaceLanguage ? *interfaceLanguage : std::function<QString()>());
}
