#pragma once

#include <QCoroTask>

namespace orvane::cli {

class Engine;
struct Invocation;

/// `chat`: one turn in a new or a given conversation, streamed to standard output; Ctrl-C
/// cancels the turn and waits for its end.
QCoro::Task<int> chat(Engine& engine, const Invocation& inv);

} // namespace orvane::cli
