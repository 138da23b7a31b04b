// Objects let go with releaseLater live on for their delay and are then deleted on the
// application's thread; an object of another thread is deleted at once.

#include "platform/LateRelease.h"

#include <QEventLoop>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(LateRelease, AnObjectLivesOnForItsDelayThenGoes)
{
    auto object = std::make_unique<QObject>();
    const QObject* watched = object.get();
    bool gone = false;
    QObject::connect(object.get(), &QObject::destroyed, [&gone] { gone = true; });
    const int before = platform::objectsAwaitingRelease();
    platform::releaseLater(object, 200);
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(gone);
    EXPECT_EQ(platform::objectsAwaitingRelease(), before + 1);
    EXPECT_EQ(platform::awaitingRelease().back(), watched);
    QCoreApplication::processEvents();
    EXPECT_FALSE(gone) << "deleted before its delay";
    EXPECT_TRUE(QTest::qWaitFor([&gone] { return gone; }, 10000));
    EXPECT_EQ(platform::objectsAwaitingRelease(), before);

    // Nothing to let go is no error.
    std::unique_ptr<QObject> none;
    platform::releaseLater(none, 10);
    EXPECT_EQ(platform::objectsAwaitingRelease(), before);
}

TEST(LateRelease, AnObjectOfAnotherThreadGoesAtOnce)
{
    QThread thread;
    auto object = std::make_unique<QObject>();
    object->moveToThread(&thread);
    bool gone = false;
    QObject::connect(object.get(), &QObject::destroyed, [&gone] { gone = true; });
    platform::releaseLater(object, 10000);
    EXPECT_TRUE(gone);
}

namespace {

// Stands for Qt's audio sink, whose destructor waits for the sound server in an event loop of its
// own: timers fall due while it is being deleted.
class SpinsWhenDeleted : public QObject {
public:
    explicit SpinsWhenDeleted(int& deletes) : m_deletes(deletes) {}
    ~SpinsWhenDeleted() override
    {
        ++m_deletes;
        QEventLoop loop;
        QTimer::singleShot(60, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    int& m_deletes;
};

} // namespace

TEST(LateRelease, ADeleteThatRunsEventsDeletesEachObjectOnce)
{
    // The second release falls due while the first object is being deleted; the first must not
    // be deleted again from there.
    int firstDeletes = 0;
    int secondDeletes = 0;
    const int before = platform::objectsAwaitingRelease();
    std::unique_ptr<QObject> first = std::make_unique<SpinsWhenDeleted>(firstDeletes);
    std::unique_ptr<QObject> second = std::make_unique<SpinsWhenDeleted>(secondDeletes);
    platform::releaseLater(first, 10);
    platform::releaseLater(second, 30);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return platform::objectsAwaitingRelease() == before && secondDeletes > 0; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(firstDeletes, 1);
    EXPECT_EQ(secondDeletes, 1);
}
