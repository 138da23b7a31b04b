#pragma once

// The target format settings as a new user's first start loads them: new folders, the shipped
// store with its empty sections, and the audio properties dialog loaded from it as start-up loads
// it. Only for test executables that link the settings windows.

#include "TestEnvironment.h"

#include "settings/frmAudioProp.h"

#include <gtest/gtest.h>

#include <memory>

namespace testenv {

inline void loadFormatsOfANewUser()
{
    freshUserFolders();
    installTemplateHive();
    ASSERT_EQ(g_frmAudioProp, nullptr);
    const std::unique_ptr<frmAudioProp> dialog(LoadAudioPropDialog());
}

} // namespace testenv
