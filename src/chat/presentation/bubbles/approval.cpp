/*
 * Supplies the approval dialog's content: the fixed list of answers and a readable text of the
 * tool input. For the latter, each map entry goes through `inputValueText`, which picks a form by
 * the variant's type, and is then cut to length and joined into lines.
 */
#include "approval.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace orvane::bubbles {

using namespace Qt::StringLiterals;

namespace {

// The text arrives here as a variable, so call sites mark their literals with `QT_TRANSLATE_NOOP`
// under the same "Bubbles" context for the translation tools to find.
QString tr(const char* text) { return QCoreApplication::translate("Bubbles", text); }

/// The first `limit` code points of `text` (a surrogate pair is never split), followed by
/// "..." when it is longer.
QString cutCharacters(const QString& text, int limit)
{
    // `i` walks UTF-16 units while `count` counts code points, so the cut position can exceed
    // `limit`.
    qsizetype i = 0;
    int count = 0;
    while (i < text.size() && count < limit) {
        // A surrogate without its partner advances by one unit and counts as a character of its
        // own.
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        ++count;
    }
    return i < text.size() ? text.left(i) + u"..."_s : text;
}

} // namespace

std::vector<ApprovalChoice> approvalChoices()
{
    return {
        { u"denyOnce"_s, tr(QT_TRANSLATE_NOOP("Bubbles", "Deny once")), u"outlined"_s, u"deny"_s, u"once"_s, false },
        { u"allowOnce"_s, tr(QT_TRANSLATE_NOOP("Bubbles", "Allow once")), u"tonal"_s, u"allow"_s, u"once"_s, false },
        { u"allowSession"_s, tr(QT_TRANSLATE_NOOP("Bubbles", "Allow for this conversation")), u"tonal"_s, u"allow"_s, u"session"_s, false },
        { u"allowAlways"_s, tr(QT_TRANSLATE_NOOP("Bubbles", "Always allow")), u"filled"_s, u"allow"_s, u"always"_s, true },
    };
}

QString inputValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    case QMetaType::QJsonValue:
        // Unwraps the JSON value to a plain variant and dispatches again, so a wrapped string
        // still comes out without quotes.
        return inputValueText(value.toJsonValue().toVariant());
    default:
        break;
    }
    if (value.isNull())
        return u"null"_s;
    // Numbers and booleans as JSON writes them (2.0 as 2, true as true).
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isDouble() || json.isBool()) {
        // A `QJsonDocument` takes an array or object at the top, not a bare scalar. The value is
        // therefore wrapped and the brackets are cut off again: 2.0 becomes "[2]", then "2".
        const QByteArray array = QJsonDocument(QJsonArray { json }).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(array.mid(1, array.size() - 2));
    }
    return value.toString();
}

QString approvalInputText(const QVariantMap& input)
{
    if (input.isEmpty())
        return tr(QT_TRANSLATE_NOOP("Bubbles", "(no input)"));
    QStringList lines;
    // A `QVariantMap` iterates in key order, so the lines come out sorted by key. The limit
    // applies to the value, not to the key.
    for (auto it = input.constBegin(); it != input.constEnd(); ++it)
        lines << it.key() + u": "_s + cutCharacters(inputValueText(it.value()), 200);
    return lines.join(u'\n');
}

} // namespace orvane::bubbles
