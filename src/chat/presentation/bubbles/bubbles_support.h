#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvane {

/// What the bubbles, tool groups and dialogs show, for QML: the texts of states, labels,
/// titles and groupings, computed from ChatMessageView values (one, or a list). Texts follow
/// the interface language; bindings use `textRevision` so that they are computed again when
/// it changes. They must use its value (`Bubbles.textRevision >= 0 ? text : ""`): a binding
/// that only reads it and throws it away, as in `(Bubbles.textRevision, text)`, is compiled
/// without the read and keeps the first language's text.
class BubblesSupport : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Bubbles)
    QML_SINGLETON
    /// Changes whenever the interface language changes.
    Q_PROPERTY(int textRevision READ textRevision NOTIFY textRevisionChanged)

public:
    explicit BubblesSupport(QObject* parent = nullptr);

    [[nodiscard]] int textRevision() const { return m_textRevision; }

    /// A message time: "HH:mm" today, "MM-dd HH:mm" this year, else with the year.
    Q_INVOKABLE QString formatBubbleTimestamp(const QDateTime& time) const;
    /// The streaming footer's progress at `now`; empty when there is none yet.
    Q_INVOKABLE QString progressLabel(const QVariant& message, const QDateTime& now) const;
    /// The finished footer's time; empty when unknown.
    Q_INVOKABLE QString clockLabel(const QVariant& message) const;
    /// The finished footer's speed figures; empty when unknown.
    Q_INVOKABLE QString statsLabel(const QVariant& message) const;
    Q_INVOKABLE QString reasoningTitle(const QVariant& message, const QDateTime& now) const;
    Q_INVOKABLE QString verifyTitle(const QVariant& message) const;
    /// Whether a fold is open: `userChoice` (a bool, or null before the user chose) wins.
    Q_INVOKABLE bool foldOpen(const QVariant& userChoice, bool streaming, bool expandedHint) const;
    /// The line under a running tool; empty when its input tells nothing.
    Q_INVOKABLE QString toolDoingLine(const QVariant& message) const;

    /// "running", "errored" or "done" for a list of tool messages.
    Q_INVOKABLE QString toolGroupState(const QVariantList& messages) const;
    Q_INVOKABLE QString toolGroupTitle(const QVariantList& messages) const;
    /// Maps { message, count, expandedHint }: the bubbles of an opened tool group.
    Q_INVOKABLE QVariantList toolGroupEntries(const QVariantList& messages) const;
    Q_INVOKABLE QString workingSummary(const QVariantList& messages) const;
    Q_INVOKABLE bool workingErrored(const QVariantList& messages) const;
    /// Maps { message, count, expandedHint }: the bubbles of an opened working fold.
    Q_INVOKABLE QVariantList workingEntries(const QVariantList& messages) const;

    /// Maps { id, label, style, decision, persistAs, needsConfirmation }, in button order.
    Q_INVOKABLE QVariantList approvalChoices() const;
    Q_INVOKABLE QString approvalInputText(const QVariantMap& input) const;

    /// { kind: "none" | "package" | "error", json, reason } for the message's visual package.
    Q_INVOKABLE QVariantMap bubbleVisual(const QVariant& message) const;
    /// The error card's title for a reason name ("schemaInvalid", …, "bridgeTimeout").
    Q_INVOKABLE QString visualErrorTitle(const QString& reason) const;
    /// The error card's "Copy details" text.
    Q_INVOKABLE QString visualErrorDetails(const QString& reason, const QString& details) const;

    /// Puts a message's text on the clipboard as plain text.
    Q_INVOKABLE void copyMessage(const QString& text) const;

Q_SIGNALS:
    void textRevisionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_textRevision = 0;
};

} // namespace orvane
