// The account and administration screens in Qt Quick Test against orvane-kernel.
#include "support/screens_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(account_screens, orvane::test::ScreensSetup)
