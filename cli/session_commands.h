#pragma once

#include <QCoroTask>

namespace orvane::cli {

class Engine;
struct Invocation;

/// `sessions`: every conversation, pinned ones marked.
QCoro::Task<int> listSessions(Engine& engine, const Invocation& inv);
/// `rename`, `pin`, `unpin` and `delete` of a listed conversation.
QCoro::Task<int> changeSession(Engine& engine, const Invocation& inv);
/// `history`: a conversation's latest messages, or with --all its whole transcript; with
/// --format markdown the whole transcript as one Markdown document.
QCoro::Task<int> history(Engine& engine, const Invocation& inv);

} // namespace orvane::cli
