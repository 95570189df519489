/*
 * Checks how reports given to McpStatusController::apply collapse into one entry per server name,
 * in the order the servers were first reported.
 */
#include "realtime/mcp_status_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace orvane;
using namespace Qt::StringLiterals;

class TestMcpStatusController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsOneMapPerServerInFirstReportOrder()
    {
        McpStatusController controller;
        QSignalSpy changed(&controller, &McpStatusController::statusesChanged);
        controller.apply({ u"s"_s, u"fs"_s, u"error"_s, u"boom"_s });
        controller.apply({ u"s"_s, u"web"_s, u"up"_s, std::nullopt });
        // The first value differs from the earlier fs report, yet this one updates the same entry
        // in place: two entries remain and fs keeps index 0.
        controller.apply({ u"s2"_s, u"fs"_s, u"up"_s, std::nullopt });

        // An update of a known server signals too, hence three signals for two entries.
        QCOMPARE(changed.size(), 3);
        const QList<QVariantMap>& statuses = controller.statuses();
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(statuses.at(0).value(u"name"_s).toString(), u"fs"_s);
        QCOMPARE(statuses.at(0).value(u"status"_s).toString(), u"up"_s);
        // A later report without an error drops the earlier one.
        QVERIFY(!statuses.at(0).contains(u"error"_s));
        QCOMPARE(statuses.at(1).value(u"name"_s).toString(), u"web"_s);
    }
};

QTEST_GUILESS_MAIN(TestMcpStatusController)
#include "tst_mcp_status_controller.moc"
