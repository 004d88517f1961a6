/*
 * Checks that keyboard layout calls keep track of one active layout handle and refuse a malformed
 * layout name.
 */
#include "platform/win32/Keyboard.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

std::uintptr_t Value(HKL layout)
{
    return reinterpret_cast<std::uintptr_t>(layout);
}

TEST(KeyboardLayouts, SucceedAndAnswerWhatWasActivated)
{
    EXPECT_EQ(Value(GetKeyboardLayout(0)), 0x04090409u);
    HKL russian = LoadKeyboardLayoutA("00000419", KLF_ACTIVATE);
    EXPECT_EQ(Value(russian) >> 16, 0x419u); // the language in the high word, as the caller tests
    EXPECT_EQ(GetKeyboardLayout(0), russian);
    // The answer is the layout active before the call, so this also shows that KLF_ACTIVATE made
    // the loaded layout current.
    EXPECT_EQ(ActivateKeyboardLayout(reinterpret_cast<HKL>(std::uintptr_t{0x405}), 0), russian);
    EXPECT_EQ(Value(GetKeyboardLayout(0)), 0x405u);
    EXPECT_TRUE(UnloadKeyboardLayout(russian));
    EXPECT_EQ(LoadKeyboardLayoutA("nonsense", KLF_ACTIVATE), nullptr);
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0); // nothing pumped, nothing down
}

} // namespace
