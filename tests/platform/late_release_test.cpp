// Objects let go with releaseLater live on for their delay and are then deleted on the
// application's thread; an object of another thread is deleted at once.

#include "platform/LateRelease.h"

#include <QObject>
#include <QTest>
#include <QThread>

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
