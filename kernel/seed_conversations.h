#pragma once

#include "kernel_options.h"

#include <QList>
#include <QString>
#include <optional>

namespace kernel {

class KernelStore;

struct SeededConversation {
    QString id;
    QString email;
    int messages = 0;
    QString title;
    int charts = 0;
};

// Creates the conversations asked for with --seed-conversation, stored exactly as real turns
// store them (user and assistant entries, nothing else). Their ids are UUIDs derived from the
// spec (account, count, title and how many identical specs came before), so the same command
// line gives the same ids; a conversation with that id is replaced, so every start begins from
// the same state. The answers mix prose with formulas, tables and code blocks: per 2,000
// messages 200 formulas, 50 tables and 50 code blocks, at least one of each when there is an
// answer at all. A spec with charts has that many answers, spread evenly, that show an ECharts
// chart in a "visualpackage" fence between their paragraphs, each with a visual id of its own.
// Fails on an unknown account.
[[nodiscard]] std::optional<QList<SeededConversation>> seedConversations(KernelStore& store,
    const QList<SeedConversationSpec>& specs, qint64 nowMs, QString& error);

} // namespace kernel
