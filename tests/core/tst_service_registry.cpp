#include "core/registry/service_registry.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace orvane;

namespace {

std::vector<int>* g_destroyed = nullptr;

template <int N>
struct Entry {
    ~Entry() { g_destroyed->push_back(N); }
};

} // namespace

class TestServiceRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An object holds references to entries that existed before it, so those must outlive it.
    void objectsGoInReverseOrderOfCreation()
    {
        std::vector<int> destroyed;
        g_destroyed = &destroyed;
        {
            ServiceRegistry registry;
            registry.put(std::make_shared<Entry<1>>());
            registry.putLazy<Entry<2>>([] { return std::make_shared<Entry<2>>(); });
            registry.put(std::make_shared<Entry<3>>(), ServiceRegistry::Kind::Plain);
            registry.put(std::make_shared<Entry<4>>());
            registry.put(std::make_shared<Entry<5>>());
            QVERIFY(!registry.isCreated<Entry<2>>());
            (void)registry.find<Entry<2>>(); // created after 3, 4 and 5, registered before them
            registry.putLazy<Entry<6>>([] { return std::make_shared<Entry<6>>(); }); // never created
        }
        g_destroyed = nullptr;
        QCOMPARE(destroyed, (std::vector<int> { 2, 5, 4, 3, 1 }));
    }
};

QTEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
