// The WeChat screen in Qt Quick Test against orvane-kernel's paced simulator.
#include "support/screens_setup.h"

#include <QtQuickTest>

QUICK_TEST_MAIN_WITH_SETUP(wechat_screen, orvane::test::ScreensSetup)
