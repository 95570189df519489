#pragma once

namespace orvane::cli {

/// Exit statuses scripts rely on.
enum Exit {
    Success = 0,
    TurnFailed = 1,
    Usage = 2,
    SignInFailed = 3,
    Unreachable = 4,
    ServerError = 5
};

} // namespace orvane::cli
