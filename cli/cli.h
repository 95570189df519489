#pragma once

#include "exit_status.h"
#include "invocation.h"

#include <QCoroTask>

namespace orvane::cli {

/// Runs one command to its end and yields the exit status.
QCoro::Task<int> run(Invocation invocation);

} // namespace orvane::cli
