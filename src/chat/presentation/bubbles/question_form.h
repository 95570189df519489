#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QHash>

namespace orvane {

/// The answers being given in the question dialog: per question text, the chosen option labels
/// in the order they were chosen, or the typed answer. Questions with the same text share one
/// answer. Setting new questions starts afresh.
class QuestionForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The question maps: "question", "header", "options" (maps with "label", "description"),
    /// "multiSelect".
    Q_PROPERTY(QVariantList questions READ questions WRITE setQuestions NOTIFY questionsChanged)
    /// Question text → list of chosen labels in the order chosen.
    Q_PROPERTY(QVariantMap selections READ selections NOTIFY answersChanged)
    /// Every question is answered: Submit may be pressed.
    Q_PROPERTY(bool complete READ complete NOTIFY answersChanged)

public:
    explicit QuestionForm(QObject* parent = nullptr);

    [[nodiscard]] QVariantList questions() const { return m_questions; }
    void setQuestions(const QVariantList& questions);
    [[nodiscard]] QVariantMap selections() const;
    [[nodiscard]] bool complete() const;

    /// Taps the chip `label` of the question at `index`: a multiple choice adds or removes it, a
    /// single choice makes it the one chosen label.
    Q_INVOKABLE void toggle(int index, const QString& label);
    /// Stores the typed answer of the question at `index`.
    Q_INVOKABLE void setFreeAnswer(int index, const QString& text);
    /// Whether the question at `index` is answered.
    Q_INVOKABLE bool isAnswered(int index) const;
    /// The answer map sent on Submit: question text → the trimmed typed answer, or the chosen
    /// labels joined by ",".
    Q_INVOKABLE QVariantMap answers() const;
    /// The label shown on an option chip: its "label", or "(unlabeled)".
    Q_INVOKABLE static QString optionLabel(const QVariantMap& option);

Q_SIGNALS:
    void questionsChanged();
    void answersChanged();

private:
    [[nodiscard]] QVariantMap questionAt(int index) const;
    [[nodiscard]] static bool hasOptions(const QVariantMap& question);

    QVariantList m_questions;
    QHash<QString, QStringList> m_selections;
    QHash<QString, QString> m_freeAnswers;
};

} // namespace orvane
