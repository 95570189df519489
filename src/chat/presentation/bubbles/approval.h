#pragma once

#include <QString>
#include <QVariantMap>

#include <vector>

namespace orvane::bubbles {

/// One of the approval dialog's answers, in the order the buttons stand.
struct ApprovalChoice {
    QString id; ///< "denyOnce", "allowOnce", "allowSession" or "allowAlways"
    QString label;
    QString style; ///< button kind: "outlined", "tonal" or "filled"
    QString decision; ///< "allow" or "deny"
    QString persistAs; ///< "once", "session" or "always"
    bool needsConfirmation = false; ///< asked again before it is sent
};

[[nodiscard]] std::vector<ApprovalChoice> approvalChoices();

/// The input box's text: one "key: value" line per entry, a value over 200 characters cut to
/// 200 followed by "..."; "(no input)" when there is no entry.
[[nodiscard]] QString approvalInputText(const QVariantMap& input);

/// A value of a tool input as one piece of text: text as it is, lists and maps as compact JSON.
[[nodiscard]] QString inputValueText(const QVariant& value);

} // namespace orvane::bubbles
