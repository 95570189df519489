/*
 * Holds the questions of a dialog and the answers given so far, and builds the map to submit.
 * Chosen labels and typed answers live in two hashes keyed by question text; whether a question
 * has options decides which of them is read. Changes to either hash emit answersChanged, which
 * also refreshes the selections and complete properties.
 */
#include "question_form.h"

#include <QCoreApplication>

namespace orvane {

using namespace Qt::StringLiterals;

QuestionForm::QuestionForm(QObject* parent)
    : QObject(parent)
{
}

void QuestionForm::setQuestions(const QVariantList& questions)
{
    // All three members are updated before the first signal, so handlers never see new questions
    // with old answers. The list is not compared with the old one: setting an equal list clears
    // the answers too.
    m_questions = questions;
    m_selections.clear();
    m_freeAnswers.clear();
    Q_EMIT questionsChanged();
    Q_EMIT answersChanged();
}

QVariantMap QuestionForm::questionAt(int index) const
{
    // An index out of range gives an empty map here.
    return m_questions.value(index).toMap();
}

bool QuestionForm::hasOptions(const QVariantMap& question)
{
    return !question.value(u"options"_s).toList().isEmpty();
}

QVariantMap QuestionForm::selections() const
{
    QVariantMap map;
    for (auto it = m_selections.constBegin(); it != m_selections.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void QuestionForm::toggle(int index, const QString& label)
{
    const QVariantMap question = questionAt(index);
    const QString key = question.value(u"question"_s).toString();
    // Creates an empty list on the first tap. The reference stays valid because nothing is
    // inserted into the hash before the method ends.
    QStringList& chosen = m_selections[key];
    if (question.value(u"multiSelect"_s).toBool()) {
        // removeOne returns false when the label was not chosen, and then it is added at the end.
        // Taps on A, B, A, A leave [B], then [B, A].
        if (!chosen.removeOne(label))
            chosen.append(label);
    } else {
        chosen = QStringList { label };
    }
    Q_EMIT answersChanged();
}

void QuestionForm::setFreeAnswer(int index, const QString& text)
{
    // The text is kept as typed; isAnswered and answers trim it when they read it, so blanks alone
    // do not count as an answer.
    m_freeAnswers.insert(questionAt(index).value(u"question"_s).toString(), text);
    Q_EMIT answersChanged();
}

bool QuestionForm::isAnswered(int index) const
{
    const QVariantMap question = questionAt(index);
    const QString key = question.value(u"question"_s).toString();
    if (hasOptions(question))
        return !m_selections.value(key).isEmpty();
    return !m_freeAnswers.value(key).trimmed().isEmpty();
}

bool QuestionForm::complete() const
{
    // With no questions the loop does not run and the form counts as complete.
    for (int i = 0; i < m_questions.size(); ++i) {
        if (!isAnswered(i))
            return false;
    }
    return true;
}

QVariantMap QuestionForm::answers() const
{
    QVariantMap map;
    for (int i = 0; i < m_questions.size(); ++i) {
        const QVariantMap question = questionAt(i);
        const QString key = question.value(u"question"_s).toString();
        // Labels chosen in the order Red, Blue give "Red,Blue". An unanswered question is still in
        // the map, with an empty string.
        map.insert(key, hasOptions(question) ? m_selections.value(key).join(u',') : m_freeAnswers.value(key).trimmed());
    }
    return map;
}

QString QuestionForm::optionLabel(const QVariantMap& option)
{
    const QString label = option.value(u"label"_s).toString();
    return label.isEmpty() ? QCoreApplication::translate("Bubbles", QT_TRANSLATE_NOOP("Bubbles", "(unlabeled)")) : label;
}

} // namespace orvane
