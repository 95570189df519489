/*
 * Maps each shell destination to the fixed name the views use; a value outside the enum gives a
 * null string.
 */
#include "shell/application/shell_controller.h"

using namespace Qt::StringLiterals;

namespace orvane {

QString shellDestinationName(ShellDestination destination)
{
    switch (destination) {
    case ShellDestination::Conversations:
        return u"conversations"_s;
    case ShellDestination::Account:
        return u"account"_s;
    case ShellDestination::Wechat:
        return u"wechat"_s;
    }
    return {};
}

} // namespace orvane
