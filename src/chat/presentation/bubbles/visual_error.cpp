/*
 * Finds the visual package a message stands for and words the errors shown when a package cannot
 * be displayed. bubbleVisualOf takes JSON from the carried field or from a fence in the text, runs
 * it through the codec and maps a refusal to a reason. The remaining functions turn a reason into
 * a translated title or into untranslated text for copying.
 */
#include "visual_error.h"

#include "richtext/visuals/visual_package_codec.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orvane::bubbles {

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Bubbles", text); }

/// The inside of the first "visualpackage" fence in `text`, or none.
std::optional<QString> fenceInside(const QString& text)
{
    // The lazy match stops at the first closing fence on its own line, so two packages in one text
    // are not joined. Both line breaks around the content are left out of the capture.
    static const QRegularExpression fence(u"```visualpackage\\s*\\n([\\s\\S]+?)\\n```"_s);
    const auto match = fence.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace

VisualErrorReason mapRejection(visuals::VisualPackageRejection rejection)
{
    using R = visuals::VisualPackageRejection;
    // A refusal by the codec yields one of these four reasons; runtimeError and bridgeTimeout do
    // not come from here.
    switch (rejection) {
    case R::schemaInvalid:
        return VisualErrorReason::schemaInvalid;
    case R::unsupportedKind:
        return VisualErrorReason::unsupportedKind;
    case R::runtimeMismatch:
        return VisualErrorReason::runtimeMismatch;
    case R::forbiddenOrigin:
        return VisualErrorReason::forbiddenOrigin;
    }
    return VisualErrorReason::schemaInvalid;
}

QString visualErrorTitle(VisualErrorReason reason)
{
    switch (reason) {
    case VisualErrorReason::schemaInvalid:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic format unrecognised"));
    case VisualErrorReason::unsupportedKind:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic type not supported"));
    case VisualErrorReason::runtimeMismatch:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic uses a newer runtime"));
    case VisualErrorReason::forbiddenOrigin:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic source not allowed"));
    case VisualErrorReason::runtimeError:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic failed to load"));
    case VisualErrorReason::bridgeTimeout:
        return tr(QT_TRANSLATE_NOOP("Bubbles", "Graphic did not respond"));
    }
    return {};
}

QString visualErrorReasonName(VisualErrorReason reason)
{
    // Indexed by the enumerator's value, so the order must be that of VisualErrorReason.
    static const char* const names[] = { "schemaInvalid", "unsupportedKind", "runtimeMismatch",
        "forbiddenOrigin", "runtimeError", "bridgeTimeout" };
    return u"VisualErrorReason."_s + QLatin1StringView(names[int(reason)]);
}

QString visualErrorDetails(VisualErrorReason reason, const QString& details)
{
    return u"reason="_s + visualErrorReasonName(reason) + u" details="_s + details;
}

std::optional<BubbleVisual> bubbleVisualOf(const ChatMessage& message)
{
    const QString carried = message.visualPackageJson.value_or(QString());
    // An empty carried string counts as none, and the text is searched instead.
    if (!carried.isEmpty()) {
        // Without a fence the whole carried string is parsed as JSON.
        const QString json = fenceInside(carried).value_or(carried);
        const auto result = visuals::VisualPackageCodec::parse(json);
        // A refusal ends the search: the message text is not tried as a substitute. The JSON goes
        // along with the reason.
        if (result.isFailure())
            return BubbleVisual { json, mapRejection(result.rejection()) };
        return BubbleVisual { json, std::nullopt };
    }
    if (const auto inside = fenceInside(message.text)) {
        // A refused fence in the text is no error; it falls through to none, unlike a refused
        // carried package.
        if (!visuals::VisualPackageCodec::parse(*inside).isFailure())
            return BubbleVisual { *inside, std::nullopt };
    }
    return std::nullopt;
}

} // namespace orvane::bubbles
