#pragma once

#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Points the standard user defaults at a fresh file for each test.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        restart();
    }
    void TearDown() override { UserDefaults::setStandard(nullptr); }

    // Rereads the store from disk, as a new process would.
    void restart()
    {
        UserDefaults::setStandard(nullptr);
        defaults = std::make_unique<UserDefaults>(dir.filePath("user-defaults.json"));
        UserDefaults::setStandard(defaults.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};
