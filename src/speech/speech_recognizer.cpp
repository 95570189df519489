/*
 * Gives each readiness its fixed text name; a value outside the enumeration, which a cast can
 * produce, comes out as "failed".
 */
#include "speech_recognizer.h"

using namespace Qt::StringLiterals;

namespace orvane {

QString speechReadinessName(SpeechReadiness readiness)
{
    switch (readiness) {
    case SpeechReadiness::Ready:
        return u"ready"_s;
    case SpeechReadiness::Preparing:
        return u"preparing"_s;
    case SpeechReadiness::Unsupported:
        return u"unsupported"_s;
    case SpeechReadiness::PermissionDenied:
        return u"permissionDenied"_s;
    case SpeechReadiness::Failed:
        return u"failed"_s;
    }
    return u"failed"_s;
}

} // namespace orvane
