#pragma once

#include <QCoroTask>

namespace orvane::cli {

class Engine;
struct Invocation;

/// Signs in for this command: with --email by password, else from the remembered session
/// (`kept`: one was kept before the restore).
QCoro::Task<int> signIn(Engine& engine, const Invocation& inv, bool kept);
/// Signs in by password, keeps the session and tells who is signed in.
QCoro::Task<int> login(Engine& engine, const Invocation& inv);

} // namespace orvane::cli
