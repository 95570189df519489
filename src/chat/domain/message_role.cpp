/*
 * Maps roles to their names and back through one table that serves both directions.
 */
#include "chat/domain/message_role.h"

#include <array>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {
// Indexed by the enum's value, so the order must follow `MessageRole`; the assertion below checks
// the length alone.
constexpr std::array kNames { "user"_L1, "assistant"_L1, "thinking"_L1, "verify"_L1, "tool"_L1,
    "system"_L1 };
static_assert(kNames.size() == kMessageRoleCount);
}

QString messageRoleName(MessageRole role) { return QString(kNames.at(static_cast<size_t>(role))); }

std::optional<MessageRole> messageRoleFromName(const QString& name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return static_cast<MessageRole>(i);
    }
    return std::nullopt;
}

} // namespace orvane
