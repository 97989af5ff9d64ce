// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// Engine slots are held by one claim at a time; a later claim takes other slots. No engine is started.
#include "run/OwnEngineSlots.h"

#include "platform/word/EngineIdentity.h"
#include "platform/word/EngineSlotLock.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OwnEngineSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cache.isValid());
        // Each test gets a fresh cache home; the variable is not restored afterwards.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    }

    bool held(int slot) const
    {
        // A slot counts as held when a new lock on its path cannot be taken. Any lock taken here
        // is released at once, because the returned pointer is a temporary.
        return !EngineSlotLock::tryTake(EngineIdentity::forProgramFolder(m_program.path(), slot).lockPath());
    }

    QTemporaryDir m_cache;
    QTemporaryDir m_program;
};

TEST_F(OwnEngineSlotsTest, ALockIsHeldUntilItsObjectGoes)
{
    const QString path = EngineIdentity::forProgramFolder(m_program.path(), 1).lockPath();
    std::unique_ptr<EngineSlotLock> lock = EngineSlotLock::tryTake(path);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(EngineSlotLock::tryTake(path));
    // The folder holding the lock must not be readable by group or others.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    lock.reset();
    EXPECT_TRUE(EngineSlotLock::tryTake(path));
}

TEST_F(OwnEngineSlotsTest, ASecondClaimTakesOtherSlotsAndTheWindowsSlotIsLeftAlone)
{
    // A batch never claims slot 0. The first claim of two takes 1 and 2, and the second takes 3
    // and 4 because 1 and 2 are held. Dropping the first claim frees only its own slots.
    OwnEngineSlots source = OwnEngineSlots::forBatch(m_program.path() + QLatin1Char('/'));
    auto first = source.claim(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FALSE(held(0));
    EXPECT_TRUE(held(1) && held(2));
    EXPECT_FALSE(held(3));

    auto second = source.claim(2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(held(3) && held(4));

    first.clear();
    EXPECT_FALSE(held(1) || held(2));
    EXPECT_TRUE(held(3));
}

TEST_F(OwnEngineSlotsTest, TheWindowHoldsSlotZeroAloneAndASecondWindowGetsNone)
{
    // A window claims only slot 0, and while that slot is held a further claim gets nothing
    // instead of falling back to another slot.
    OwnEngineSlots window = OwnEngineSlots::forWindow(m_program.path() + QLatin1Char('/'));
    auto claimed = window.claim(1);
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(held(0));
    EXPECT_FALSE(held(1));

    EXPECT_TRUE(window.claim(1).empty()) << "a second window of the folder must not share the engine";

    claimed.clear();
    EXPECT_FALSE(held(0));
}

} // namespace
